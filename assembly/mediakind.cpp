#include "mediakind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <initializer_list>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

unsigned char at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// An MPEG audio frame header of Layer III (MP3), any MPEG version: the 11-bit sync, a version
// and a layer that exist, a bitrate index and a sample rate that are not the forbidden ones.
bool mp3FrameHeader(std::string_view head)
{
    if (head.size() < 4 || at(head, 0) != 0xFF || (at(head, 1) & 0xE0) != 0xE0)
        return false;
    const unsigned version = (at(head, 1) >> 3) & 3u, layer = (at(head, 1) >> 1) & 3u;
    const unsigned bitrate = at(head, 2) >> 4, rate = (at(head, 2) >> 2) & 3u;
    return version != 1 && layer == 1 && bitrate != 15 && rate != 3;
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Text that opens with markup: after a byte-order mark and blanks, its first tag, lower case.
std::string openingMarkup(std::string_view head)
{
    if (startsWith(head, "\xEF\xBB\xBF"))
        head.remove_prefix(3);
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || head[first] != '<')
        return {};
    return lowerCase(head.substr(first));
}

TMediaKind markupKind(std::string_view head)
{
    const std::string markup = openingMarkup(head);
    if (markup.empty())
        return TMediaKind::Unknown;
    if (startsWith(markup, "<svg") || (startsWith(markup, "<?xml") && markup.find("<svg") != std::string::npos))
        return TMediaKind::SVG;
    for (const char* tag : {"<!doctype html", "<html", "<head", "<body"})
        if (startsWith(markup, tag))
            return TMediaKind::HTML;
    return TMediaKind::Unknown;
}

// The size of the ID3v2 tag that `head` starts with, header and footer included; 0 when it
// starts with none. A tag cut short counts as reaching past `head`.
std::size_t id3TagSize(std::string_view head)
{
    if (!startsWith(head, "ID3"))
        return 0;
    if (head.size() < 10)
        return 10;
    if (at(head, 3) == 0xFF || at(head, 4) == 0xFF || ((at(head, 6) | at(head, 7) | at(head, 8) | at(head, 9)) & 0x80))
        return 0; // not a tag's header
    const std::size_t size = (std::size_t{at(head, 6)} << 21) | (std::size_t{at(head, 7)} << 14) |
                             (std::size_t{at(head, 8)} << 7) | at(head, 9);
    return 10 + size + ((at(head, 5) & 0x10) ? 10 : 0);
}

TMediaKind kindOf(std::string_view head, bool whole);

// What follows an ID3 tag: past any zero padding, an MPEG frame for an MP3, or else the file
// the tag was put in front of; a tag with nothing behind it is no sound.
TMediaKind kindAfterTag(std::string_view rest, bool whole)
{
    const std::size_t first = rest.find_first_not_of('\0');
    if (first == std::string_view::npos)
        return TMediaKind::Unknown;
    const TMediaKind kind = kindOf(rest.substr(first), whole);
    return kind == TMediaKind::Empty ? TMediaKind::Unknown : kind;
}

// `whole`: `head` is the whole file, not only its first bytes.
TMediaKind kindOf(std::string_view head, bool whole)
{
    if (head.empty())
        return TMediaKind::Empty;
    if (startsWith(head, "\xFF\xD8\xFF"))
        return TMediaKind::JPEG;
    if (startsWith(head, "\x89PNG\r\n\x1A\n"))
        return TMediaKind::PNG;
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a"))
        return TMediaKind::GIF;
    if ((startsWith(head, "FWS") || startsWith(head, "CWS") || startsWith(head, "ZWS")) && head.size() >= 8)
        return TMediaKind::SWF;
    if (const std::size_t tag = id3TagSize(head)) {
        if (tag >= head.size())
            return whole ? TMediaKind::Unknown : TMediaKind::MP3; // cut short, or too long to see past
        return kindAfterTag(head.substr(tag), whole);
    }
    if (mp3FrameHeader(head))
        return TMediaKind::MP3;
    if (startsWith(head, "RIFF") && head.size() >= 12) {
        if (head.substr(8, 4) == "WAVE")
            return TMediaKind::WAV;
        if (head.substr(8, 4) == "WEBP")
            return TMediaKind::WebP;
    }
    if (startsWith(head, "OggS"))
        return TMediaKind::Ogg;
    if (startsWith(head, "fLaC"))
        return TMediaKind::FLAC;
    if (startsWith(head, "BM") && head.size() >= 14)
        return TMediaKind::BMP;
    return markupKind(head);
}

} // namespace

TMediaKind MediaKindOfBytes(std::string_view head) { return kindOf(head, head.size() < MediaKindBytes); }

std::optional<TMediaKind> MediaKindOfFile(const std::string& path, int* error)
{
    const auto failed = [error](int err) -> std::optional<TMediaKind> {
        if (error)
            *error = err;
        return std::nullopt;
    };
    // Without waiting: a named pipe in a media folder must not hold the caller.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return failed(errno);
    const std::unique_ptr<const int, void (*)(const int*)> closer(&descriptor, [](const int* d) { ::close(*d); });
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return failed(errno);
    if (!S_ISREG(status.st_mode))
        return failed(S_ISDIR(status.st_mode) ? EISDIR : ENODEV);
    std::array<char, MediaKindBytes> head{};
    off_t at = 0; // where the bytes read begin in the file
    for (int reads = 0;; ++reads) {
        ssize_t got;
        do
            got = ::pread(descriptor, head.data(), head.size(), at);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            return failed(errno);
        const std::string_view read(head.data(), static_cast<std::size_t>(got));
        const bool whole = read.size() < MediaKindBytes;
        // A tag that ends beyond what was read (one with a cover picture): read behind it.
        const std::size_t tag = id3TagSize(read);
        if (tag >= read.size() && !whole && reads < 4) {
            at += static_cast<off_t>(tag);
            continue;
        }
        return at == 0 ? kindOf(read, whole) : kindAfterTag(read, whole);
    }
}

const char* MediaKindName(TMediaKind kind)
{
    switch (kind) {
    case TMediaKind::JPEG: return "JPEG";
    case TMediaKind::PNG: return "PNG";
    case TMediaKind::GIF: return "GIF";
    case TMediaKind::SWF: return "Flash";
    case TMediaKind::MP3: return "MP3";
    case TMediaKind::WAV: return "WAV";
    case TMediaKind::Ogg: return "Ogg";
    case TMediaKind::FLAC: return "FLAC";
    case TMediaKind::BMP: return "BMP";
    case TMediaKind::WebP: return "WebP";
    case TMediaKind::SVG: return "SVG";
    case TMediaKind::HTML: return "HTML";
    case TMediaKind::Empty: return "empty";
    case TMediaKind::Unknown: break;
    }
    return "unknown";
}

bool IsSoundKind(TMediaKind kind)
{
    switch (kind) {
    case TMediaKind::MP3:
    case TMediaKind::WAV:
    case TMediaKind::Ogg:
    case TMediaKind::FLAC: return true;
    default: return false;
    }
}

bool EngineCanLoad(TMediaUse use, TMediaKind kind)
{
    if (use == TMediaUse::Sound)
        return kind == TMediaKind::MP3;
    return kind == TMediaKind::JPEG || kind == TMediaKind::PNG || kind == TMediaKind::GIF || kind == TMediaKind::SWF;
}

std::string_view MediaExtension(std::string_view name)
{
    const std::size_t dot = name.find_last_of("./\\");
    return dot == std::string_view::npos || name[dot] != '.' ? std::string_view() : name.substr(dot);
}

bool ExtensionFitsKind(std::string_view name, TMediaKind kind)
{
    const std::string_view dotted = MediaExtension(name);
    const std::string extension = dotted.empty() ? std::string() : lowerCase(dotted.substr(1));
    const auto oneOf = [&](std::initializer_list<const char*> extensions) {
        return std::any_of(extensions.begin(), extensions.end(), [&](const char* e) { return extension == e; });
    };
    switch (kind) {
    case TMediaKind::JPEG: return oneOf({"jpg", "jpeg", "jpe", "jfif"});
    case TMediaKind::PNG: return oneOf({"png"});
    case TMediaKind::GIF: return oneOf({"gif"});
    case TMediaKind::SWF: return oneOf({"swf"});
    case TMediaKind::MP3: return oneOf({"mp3"});
    case TMediaKind::WAV: return oneOf({"wav", "wave"});
    case TMediaKind::Ogg: return oneOf({"ogg", "oga", "opus"});
    case TMediaKind::FLAC: return oneOf({"flac"});
    case TMediaKind::BMP: return oneOf({"bmp", "dib"});
    case TMediaKind::WebP: return oneOf({"webp"});
    case TMediaKind::SVG: return oneOf({"svg"});
    case TMediaKind::HTML: return oneOf({"html", "htm"});
    case TMediaKind::Empty:
    case TMediaKind::Unknown: return true;
    }
    return true;
}

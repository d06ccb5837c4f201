// Telling a media file's kind from its first bytes, and the table of what each kind is.

#include "mediakind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <initializer_list>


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

} // namespace

std::size_t ID3v2TagSize(std::string_view head)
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

namespace {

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
    if (const std::size_t tag = ID3v2TagSize(head)) {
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

std::optional<TMediaKind> MediaKindOf(TExaminedFile& file)
{
    const std::string_view first = file.Head();
    if (file.Kind() != TFileKind::Regular)
        return std::nullopt;
    std::string_view read = first;
    std::array<char, MediaKindBytes> behind{};
    long long at = 0; // where the bytes read begin in the file
    for (int reads = 0;; ++reads) {
        const bool whole = read.size() < MediaKindBytes;
        // A tag that ends beyond what was read (one with a cover picture): read behind it.
        const std::size_t tag = ID3v2TagSize(read);
        if (tag >= read.size() && !whole && reads < 4) {
            at += static_cast<long long>(tag);
            const long got = file.ReadAt(at, behind.data(), behind.size());
            if (got < 0)
                return std::nullopt;
            read = std::string_view(behind.data(), static_cast<std::size_t>(got));
            continue;
        }
        return at == 0 ? kindOf(read, whole) : kindAfterTag(read, whole);
    }
}

std::optional<TMediaKind> MediaKindOfFile(const std::string& path, int* error)
{
    TExaminedFile file(path);
    const std::optional<TMediaKind> kind = MediaKindOf(file);
    if (!kind && error)
        *error = file.Kind() == TFileKind::Folder ? EISDIR
                 : file.Kind() == TFileKind::Other ? ENODEV
                                                   : file.Error();
    return kind;
}

namespace {

// What there is to know of each kind, in one place.
struct TKindFacts {
    TMediaKind kind;
    const char* name;
    std::optional<TMediaUse> use; // what it is, when it is a picture or a sound at all
    bool engineLoads;             // for that use
    std::initializer_list<const char*> extensions;
    const char* phrase; // in the command line's English
};

const std::array<TKindFacts, 14>& kindTable()
{
    static const std::array<TKindFacts, 14> table{{
        {TMediaKind::JPEG, "JPEG", TMediaUse::Picture, true, {"jpg", "jpeg", "jpe", "jfif"}, "a JPEG picture"},
        {TMediaKind::PNG, "PNG", TMediaUse::Picture, true, {"png"}, "a PNG picture"},
        {TMediaKind::GIF, "GIF", TMediaUse::Picture, true, {"gif"}, "a GIF picture"},
        // The engine shows another Flash movie wherever it shows a picture.
        {TMediaKind::SWF, "Flash", TMediaUse::Picture, true, {"swf"}, "a Flash movie"},
        {TMediaKind::MP3, "MP3", TMediaUse::Sound, true, {"mp3"}, "an MP3 sound"},
        {TMediaKind::WAV, "WAV", TMediaUse::Sound, false, {"wav", "wave"}, "a WAV sound"},
        {TMediaKind::Ogg, "Ogg", TMediaUse::Sound, false, {"ogg", "oga", "opus"}, "an Ogg sound"},
        {TMediaKind::FLAC, "FLAC", TMediaUse::Sound, false, {"flac"}, "a FLAC sound"},
        {TMediaKind::BMP, "BMP", TMediaUse::Picture, false, {"bmp", "dib"}, "a BMP picture"},
        {TMediaKind::WebP, "WebP", TMediaUse::Picture, false, {"webp"}, "a WebP picture"},
        {TMediaKind::SVG, "SVG", TMediaUse::Picture, false, {"svg"}, "an SVG picture"},
        {TMediaKind::HTML, "HTML", std::nullopt, false, {"html", "htm"}, "an HTML page"},
        // No extension to compare with for the last two.
        {TMediaKind::Empty, "empty", std::nullopt, false, {}, "an empty file"},
        {TMediaKind::Unknown, "unknown", std::nullopt, false, {}, "a file of a kind Quelvor does not recognise"},
    }};
    return table;
}

const TKindFacts& facts(TMediaKind kind)
{
    for (const TKindFacts& f : kindTable())
        if (f.kind == kind)
            return f;
    return kindTable().back();
}

} // namespace

const char* MediaKindName(TMediaKind kind) { return facts(kind).name; }

const char* MediaKindPhrase(TMediaKind kind) { return facts(kind).phrase; }

bool IsSoundKind(TMediaKind kind) { return facts(kind).use == TMediaUse::Sound; }

bool IsMediaKind(TMediaKind kind) { return facts(kind).use.has_value(); }

bool EngineCanLoad(TMediaUse use, TMediaKind kind) { return facts(kind).use == use && facts(kind).engineLoads; }

std::string_view MediaExtension(std::string_view name)
{
    const std::size_t dot = name.find_last_of("./\\");
    return dot == std::string_view::npos || name[dot] != '.' ? std::string_view() : name.substr(dot);
}

bool ExtensionFitsKind(std::string_view name, TMediaKind kind)
{
    const TKindFacts& f = facts(kind);
    if (f.extensions.size() == 0)
        return true;
    const std::string_view dotted = MediaExtension(name);
    const std::string extension = dotted.empty() ? std::string() : lowerCase(dotted.substr(1));
    return std::any_of(f.extensions.begin(), f.extensions.end(), [&](const char* e) { return extension == e; });
}

std::string UsualExtension(TMediaKind kind)
{
    const TKindFacts& f = facts(kind);
    return f.extensions.size() == 0 ? std::string() : std::string(".") + *f.extensions.begin();
}

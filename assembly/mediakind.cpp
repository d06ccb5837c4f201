#include "mediakind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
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

TMediaKind MediaKindOfBytes(std::string_view head)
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
    if (startsWith(head, "ID3") || mp3FrameHeader(head))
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

TMediaKind MediaKindOfFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return TMediaKind::Unknown;
    std::array<char, MediaKindBytes> head{};
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (in.bad())
        return TMediaKind::Unknown;
    return MediaKindOfBytes(std::string_view(head.data(), static_cast<std::size_t>(in.gcount())));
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

bool IsPictureKind(TMediaKind kind)
{
    switch (kind) {
    case TMediaKind::JPEG:
    case TMediaKind::PNG:
    case TMediaKind::GIF:
    case TMediaKind::SWF:
    case TMediaKind::BMP:
    case TMediaKind::WebP:
    case TMediaKind::SVG: return true;
    default: return false;
    }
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

bool ExtensionFitsKind(std::string_view name, TMediaKind kind)
{
    const std::size_t dot = name.find_last_of("./\\");
    const std::string extension =
        dot == std::string_view::npos || name[dot] != '.' ? std::string() : lowerCase(name.substr(dot + 1));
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

#include "mediakindtext.h"


std::string KindPhrase(TMediaKind kind)
{
    switch (kind) {
    case TMediaKind::JPEG: return "a JPEG picture";
    case TMediaKind::PNG: return "a PNG picture";
    case TMediaKind::GIF: return "a GIF picture";
    case TMediaKind::SWF: return "a Flash movie";
    case TMediaKind::MP3: return "an MP3 sound";
    case TMediaKind::WAV: return "a WAV sound";
    case TMediaKind::Ogg: return "an Ogg sound";
    case TMediaKind::FLAC: return "a FLAC sound";
    case TMediaKind::BMP: return "a BMP picture";
    case TMediaKind::WebP: return "a WebP picture";
    case TMediaKind::SVG: return "an SVG picture";
    case TMediaKind::HTML: return "an HTML page";
    case TMediaKind::Empty: return "an empty file";
    case TMediaKind::Unknown: break;
    }
    return "a file of a kind Quelvor does not recognise";
}

std::string UnloadableWhy(TMediaUse use, TMediaKind kind)
{
    return KindPhrase(kind) + (use == TMediaUse::Sound
                                   ? "; the engine plays MP3 sounds only"
                                   : "; the engine shows JPEG, PNG and GIF pictures and Flash movies only");
}

std::string MisnamedWhy(const std::string& entry, TMediaKind kind)
{
    const std::string_view extension = MediaExtension(entry);
    return KindPhrase(kind) +
           (extension.empty() ? std::string(" named without an extension") : " named " + std::string(extension));
}

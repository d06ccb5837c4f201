#include "mediakindtext.h"

#include "pathrules.h"
#include "quoting.h"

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
    return "a file of a kind the engine does not know";
}

std::string UnloadableText(const std::string& entry, TMediaUse use, TMediaKind kind)
{
    return Quote(entry) + " is " + KindPhrase(kind) +
           (use == TMediaUse::Sound ? "; the engine plays MP3 sounds only"
                                    : "; the engine shows JPEG, PNG and GIF pictures and Flash movies only");
}

std::string MisnamedText(const std::string& entry, TMediaKind kind)
{
    const std::string name = ExtractFileName(entry);
    const std::size_t dot = name.rfind('.');
    return Quote(entry) + " is " + KindPhrase(kind) +
           (dot == std::string::npos ? std::string(" named without an extension") : " named " + name.substr(dot));
}

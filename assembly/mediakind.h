// What a media file is, told from its first bytes rather than its name, and whether the
// engine can load it. The engine is a Flash movie: it loads external pictures as JPEG, PNG or
// GIF (or another Flash movie) and external sounds as MP3 only; anything else is copied
// faithfully and then never shows or sounds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class TMediaKind {
    JPEG,
    PNG,
    GIF,
    SWF,
    MP3,
    // Kinds the engine cannot load, named where they are easy to tell.
    WAV,
    Ogg,
    FLAC,
    BMP,
    WebP,
    SVG,
    HTML,
    Empty,
    Unknown,
};

// How many bytes from the start of a file the test needs.
inline constexpr std::size_t MediaKindBytes = 512;

// The kind of a file whose first bytes are `head` (the whole file when it is shorter).
TMediaKind MediaKindOfBytes(std::string_view head);
// The kind of the file at `path`; Unknown when it cannot be read.
TMediaKind MediaKindOfFile(const std::string& path);

// "JPEG", "PNG", "WAV", "Ogg", "an empty file"…, as a sentence names the kind.
const char* MediaKindName(TMediaKind kind);
bool IsPictureKind(TMediaKind kind); // a picture of any kind, loadable or not
bool IsSoundKind(TMediaKind kind);

// Where a media name stands decides what the engine does with it: a name from a "son"
// attribute or a "son" element is played as a sound, every other one is shown as a picture.
enum class TMediaUse { Picture, Sound };

bool EngineCanLoad(TMediaUse use, TMediaKind kind);

// True when `name` ends in an extension that files of `kind` carry (letter case ignored), or
// when the kind has none to compare: an empty or unknown file.
bool ExtensionFitsKind(std::string_view name, TMediaKind kind);

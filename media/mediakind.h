// What a media file is, told from its first bytes, and whether the engine can load it.
//
// The bytes decide, not the name. The engine is a Flash movie: it loads external pictures as
// JPEG, PNG or GIF (or another Flash movie) and external sounds as MP3 only; anything else is
// copied faithfully and then never shows or sounds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "examinedfile.h"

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
inline constexpr std::size_t MediaKindBytes = TExaminedFile::MaxHead;

// The size of the ID3v2 tag that `head` starts with, header and footer included; 0 when it
// starts with none. A tag cut short counts as reaching past `head`.
std::size_t ID3v2TagSize(std::string_view head);

// The kind of a file whose first bytes are `head` (the whole file when it is shorter). An MP3's
// ID3 tag says nothing of what follows it (a tag editor puts one in front of any file named
// .mp3), so after a tag it is the bytes behind it that decide; a tag that ends beyond `head`
// is taken for an MP3.
TMediaKind MediaKindOfBytes(std::string_view head);
// The kind of an examined file from its own bytes, looking behind an ID3 tag of any size;
// nothing when it is no regular file or cannot be read (the file then says why).
std::optional<TMediaKind> MediaKindOf(TExaminedFile& file);
// The same for the file at `path`, with the reason (an errno value) in `error` when one is given.
std::optional<TMediaKind> MediaKindOfFile(const std::string& path, int* error = nullptr);

// "JPEG", "PNG", "WAV", "Ogg", "Flash", "HTML"; "empty" and "unknown" for the last two kinds.
const char* MediaKindName(TMediaKind kind);
// "a WAV sound", "a Flash movie", "an empty file"..., in the command line's English.
const char* MediaKindPhrase(TMediaKind kind);
bool IsSoundKind(TMediaKind kind); // a sound of any kind, playable or not
// A picture, a sound or a Flash movie, whether the engine loads it or not: what an author may
// mean to put in a game, as against a page, an empty file or bytes of no kind known here.
bool IsMediaKind(TMediaKind kind);

// Where a media name stands decides what the engine does with it: a name from a "son"
// attribute or a "son" element is played as a sound, every other one is shown as a picture.
enum class TMediaUse { Picture, Sound };

bool EngineCanLoad(TMediaUse use, TMediaKind kind);

// The extension of the last part of `name`, dot included (".png"); empty when it has none.
std::string_view MediaExtension(std::string_view name);

// True when `name` ends in an extension that files of `kind` carry (letter case ignored), or
// when the kind has none to compare: an empty or unknown file.
bool ExtensionFitsKind(std::string_view name, TMediaKind kind);
// The extension files of `kind` usually carry, dot included (".jpg"); empty for a kind that has
// none of its own.
std::string UsualExtension(TMediaKind kind);

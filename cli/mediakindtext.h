// The media kinds in the CLI's English: what a file is, what the engine loads instead, and a
// sound it plays at the wrong speed.
#pragma once

#include <string>
#include <vector>

#include "mediakind.h"

// "a WAV sound; the engine plays MP3 sounds only", and the like for pictures: why the engine
// cannot load a file of `kind` named for `use`.
std::string UnloadableWhy(TMediaUse use, TMediaKind kind);

// "a JPEG picture named .png": what a file whose extension lies is.
std::string MisnamedWhy(const std::string& entry, TMediaKind kind);

// "an MP3 sound at 48 kHz, which the engine plays at the wrong speed; bring it in again with
// quelvor-cli import, which makes it 44.1 kHz": an MP3 whose frames are at `rates` (Hz).
std::string WrongSpeedWhy(const std::vector<int>& rates);

// "an AAC", "a FLAC", "an MP3", "a HEIF": a kind's name ("AAC", "WebP") after the article it is
// read with, a word's by its first letter, a name spelt out letter by letter by that letter's.
std::string KindWithArticle(const std::string& kind);

// The media kinds in the CLI's English: what a file is, and what the engine loads instead.
#pragma once

#include <string>

#include "mediakind.h"

// "a WAV sound; the engine plays MP3 sounds only", and the like for pictures: why the engine
// cannot load a file of `kind` named for `use`.
std::string UnloadableWhy(TMediaUse use, TMediaKind kind);

// "a JPEG picture named .png": what a file whose extension lies is.
std::string MisnamedWhy(const std::string& entry, TMediaKind kind);

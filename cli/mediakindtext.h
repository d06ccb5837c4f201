// The media kinds in the CLI's English: what a file is, and what the engine loads instead.
#pragma once

#include <string>

#include "mediakind.h"

// "a WAV sound", "an Ogg sound", "a BMP picture", "a Flash movie", "an empty file"...
std::string KindPhrase(TMediaKind kind);

// "\"NAME\" is a WAV sound; the engine plays MP3 sounds only", and the like for pictures.
std::string UnloadableText(const std::string& entry, TMediaUse use, TMediaKind kind);

// "\"NAME\" is a JPEG picture named .png".
std::string MisnamedText(const std::string& entry, TMediaKind kind);

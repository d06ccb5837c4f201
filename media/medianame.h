// The name a picture or a sound gets in a game's media folder, made from the original's.
#pragma once

#include <string>
#include <string_view>

// `original`'s file name made one that every disk, the web and the XML files take: lower case,
// what a stick, a browser or XML would refuse replaced by "_", composed Unicode, at most
// `MaxMediaNameBytes`, ending in `extension` (".jpg"). "Foto 1.JPG" gives "foto 1.jpg"; a name
// left with nothing gives `fallbackStem` ("imaxe", "son") and the extension.
std::string MediaNameFor(std::string_view original, std::string_view extension, std::string_view fallbackStem);

// The same name with a number before its extension, for the n-th candidate (n >= 2):
// "foto 1.jpg" gives "foto 1 (2).jpg".
std::string NumberedName(const std::string& name, int n);

inline constexpr std::size_t MaxMediaNameBytes = 200;

// Whether a name already in a folder is one MediaNameFor could have given: what every disk,
// the web and the XML files take, so that a file of that name may be named again.
bool MediaNameTakenEverywhere(std::string_view name);

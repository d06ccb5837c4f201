// A game folder read back: its launch pages, and the game each page starts.
//
// The folder is read as game creation leaves it, and the game a page starts is found from
// what the page hands the engine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The launch pages directly in `folder`, by name.
std::vector<std::string> PagesIn(const std::string& folder);

// The game whose launch page is `page` (a name in the game folder).
struct TBuiltGame {
    std::string baseName; // the page's name without its extension
    // The XML files the page hands the engine, relative to the game folder; empty when it
    // names none, or one that would lead out of the folder.
    std::string questionsCopy;
    std::string boardCopy;
    // What the page hands the engine that would lead out of the game folder, as it gives it
    // (see NameStaysInside); empty when it does not.
    std::string questionsOutside;
    std::string boardOutside;
    // The game's media folders, relative to the game folder: those named after the game, and
    // those the page's XML files lie in.
    std::vector<std::string> mediaFolders;
};

// From the page's bytes.
TBuiltGame GameOfPage(const std::string& page, const std::string& pageBytes);

// Whether `name` is a path that stays inside the folder it is read from, however it is joined
// to it: relative, with no empty, "." or ".." part, and no backslash, which Windows and some
// unzip programs take for a separator.
bool NameStaysInside(std::string_view name);

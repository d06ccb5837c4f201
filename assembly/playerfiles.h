// The browser player: its script line, its folder beside the programs and the files it holds.
//
// The player is the Flash emulator that plays a built game in today's browsers, which no
// longer run Flash. It is installed in a folder of its own beside the programs, and a game
// published with it carries a copy in the same-named folder beside its launch page.
#pragma once

#include <string>
#include <vector>

// The folder's name, beside the programs and inside a game published with the player.
inline constexpr const char* PlayerFolderName = "ruffle";
// The player's script in that folder: a page loads it, and a folder without it is no player.
inline constexpr const char* PlayerScriptName = "ruffle.js";

// The tag that loads the player's script from the folder beside the page.
std::string PlayerScriptTag();
// The one line a page needs for the player to take over its Flash object: the tag, after a
// short script that, in a page opened as a file (where no browser lets the player run), says
// in Galician why the game cannot play there and what to do instead.
std::string PlayerScriptLine();

// The player folder beside a program, or empty when no usable player lies there.
std::string PlayerFolderBeside(const std::string& programDir);

// True when `folder` holds the player's script.
bool PlayerFolderUsable(const std::string& folder);

// The player's files: every regular file directly in `folder`, by name. Empty when the
// folder cannot be read.
std::vector<std::string> PlayerFiles(const std::string& folder);

// The player a preview of a game serves: the one beside the program, or else the game's own
// copy, which a game published with the player carries.
struct TPreviewPlayer {
    std::string besideProgram; // empty when no usable player lies beside the program
    bool inGame = false;       // the game folder holds a usable copy
    bool Available() const { return !besideProgram.empty() || inGame; }
};
TPreviewPlayer FindPreviewPlayer(const std::string& programDir, const std::string& gameFolder);

// The browser player: the Flash emulator that plays a built game in today's browsers, which
// no longer run Flash. It is installed in a folder of its own beside the programs, and a game
// published with it carries a copy in the same-named folder beside its launch page.
#pragma once

#include <string>
#include <vector>

// The folder's name, beside the programs and inside a game published with the player.
inline constexpr const char* PlayerFolderName = "ruffle";

// The one line a page needs for the player to take over its Flash object.
std::string PlayerScriptLine();

// The player folder beside a program, or empty when no usable player lies there.
std::string PlayerFolderBeside(const std::string& programDir);

// True when `folder` holds the player's script.
bool PlayerFolderUsable(const std::string& folder);

// The player's files: every regular file directly in `folder`, by name. Empty when the
// folder cannot be read.
std::vector<std::string> PlayerFiles(const std::string& folder);

// `page` with `text` inserted just before its first "</head>" (letter case ignored). A page
// without one (HTML allows it) gets `text` at its start, but after its byte order mark,
// doctype, and <html> and <head> start tags, those it has.
std::string InsertBeforeHeadEnd(const std::string& page, const std::string& text);
// `page` with `text` put in at byte `at`, built in one piece: a page may be several MB.
std::string InsertAt(const std::string& page, std::size_t at, const std::string& text);

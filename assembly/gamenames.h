// Every name a game's parts get, formed from the inputs alone, before anything is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gameinputs.h"
#include "namerules.h"

// Appended to the base name for the two media folders: "xogo" gives xogopreg and xogotaboleiro.
inline constexpr const char* QuestionsFolderSuffix = "preg";
inline constexpr const char* BoardFolderSuffix = "taboleiro";

struct TGameNames {
    std::string destination; // one trailing separator dropped
    // The destination as a folder to open: the same, but the separator alone for a root
    // destination, which dropping its separator leaves empty.
    std::string destinationFolder;
    std::string baseName;    // the game name without its extension
    std::string pageName;    // the game name with the extension ".html"
    std::string pagePath;
    std::string pageAddress; // the page below the destination, with "/" between names
    std::string engineSource;
    std::string engineTarget;
    std::string questionsFolderName; // base name + "preg", as the page names it
    std::string boardFolderName;     // base name + "taboleiro"
    std::string questionsFolder;     // in the destination
    std::string boardFolder;
    std::string questionsFileName;
    std::string boardFileName;
    std::string questionsCopy; // where the questions file goes: the file the page names
    std::string boardCopy;
    std::string pageEngine;   // the engine the page loads: EngineFileName beside the page
    std::string playerTarget; // the player's folder inside the game
};

TGameNames GameNames(const TGameInputs& inputs);

// Why a game name is refused before anything is written.
enum class TGameNameFault {
    Separator, // it holds / \ or :, which would pick another folder than the destination
    NoName,    // its base name or its page name is empty, "." or ".."
    Control,   // it holds a control character (a newline, a tab), which would break the page
    NotUtf8,   // it is not UTF-8, as the page says its text is
    TooLong,   // a name made of it (the page, a media folder) is longer than a disk holds
};

std::optional<TGameNameFault> GameNameFault(std::string_view gameName);
// The characters a game name cannot hold, as the messages name them.
inline constexpr std::string_view GameNameSeparators = "/\\:";

// The extension the page name replaced, when the game name ends in one that is not .html or
// .htm ("Unidade 3.2" gives ".2": the game is called "Unidade 3"); empty otherwise.
std::string CutExtension(std::string_view gameName);

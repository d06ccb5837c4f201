// What a game is made from: the window's five texts, the colour and the two media lists.
//
// The five texts come from the window or from quelvor-cli build's options; the media lists
// are those the two XML files gave when they were read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "medialist.h"
#include "pathrules.h"
#include "scans.h"
#include "tcolor.h"

// The engine's file name: the default engine lies beside the program under it, and the page
// always loads it under it, whatever name a chosen engine is copied as.
inline constexpr const char* EngineFileName = "vetrolo.swf";

// What became of an XML file when it was read: its media are listed only when it loaded and
// began with the root its kind needs, and for a questions file, only when that root has an
// attribute.
enum class TXMLPickOutcome { Scanned, RootWithoutAttributes, WrongRoot, NotLoaded };

struct TXMLRead {
    TXMLPickOutcome outcome = TXMLPickOutcome::Scanned;
    // The kind the file was scanned as (Scanned, RootWithoutAttributes).
    std::optional<TXMLFileKind> kind;
    // Why it did not load: the reader's message, with the line where it stopped, or the file's
    // own error when it could not be read at all.
    std::string error;
    std::int32_t line = 0;
    // What the reader says was left open, if anything: its start as written, and its line.
    std::string openedName;
    std::int32_t openedLine = 0;
    bool fileError = false;
    // A file the reader refused for what it is rather than for a fault at a line: `error` says it.
    enum class TTrouble { None, TooLarge, Utf16 } trouble = TTrouble::None;
    // RootWithoutAttributes: how many media its root names, which were not looked for, and
    // the root's line.
    int unlisted = 0;
    std::int32_t rootLine = 0;
};

struct TGameInputs {
    std::string questionsFile; // full path of the questions file
    std::string boardFile;     // full path of the board file
    std::string engine;        // EngineFileName alone means the engine beside the program
    std::string gameName;      // as typed: the page and the media folders are named after it
    std::string destination;   // the folder the game goes into
    TColor colour = 0xFFFFFF;  // the page's background
    TMediaList questionsMedia; // what the questions file names
    TMediaList boardMedia;     // what the board file names
    TXMLRead questionsRead; // how the questions file was read, when its list was made
    TXMLRead boardRead;
    std::string programDir; // folder of the running program
    // The browser player's folder, copied into the game beside the page, which then loads it.
    // Empty: the game is made for a Flash player alone.
    std::string playerFolder;
    TPathRules rules = TPathRules::Native();
};

// The five texts a game needs, in the order they are checked.
enum class TGameInput { QuestionsFile, BoardFile, Engine, GameName, Destination };

// The first of the five texts that is empty (blanks count as text), if any.
std::optional<TGameInput> FirstEmptyInput(const TGameInputs& inputs);
// The input check: every one of the five texts holds something.
inline bool GameInputsComplete(const TGameInputs& inputs) { return !FirstEmptyInput(inputs); }

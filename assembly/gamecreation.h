// "Crear xogo": fills a destination folder with the engine, the two media folders and the
// launch page. Shared by the window and the command line.
#pragma once

#include <string>
#include <vector>

#include "launchpage.h"
#include "medialist.h"
#include "pathrules.h"
#include "playerfiles.h"

struct TGameInputs {
    std::string questionsFile; // Edit1
    std::string boardFile;     // Edit2
    std::string engine;        // Edit3: "vetrolo.swf" means the engine beside the program
    std::string gameName;      // Edit4
    std::string destination;   // Edit5
    TColor colour = 0xFFFFFF;  // corfondo
    TMediaList questionsMedia; // listapreg
    TMediaList boardMedia;     // listatab
    std::string programDir;    // folder of the running program
    // The browser player's folder, copied into the game beside the page, which then loads it.
    // Empty: the game is made for a Flash player alone.
    std::string playerFolder;
    TPathRules rules = TPathRules::Native();
};

struct TCopyDone {
    std::string source;
    std::string target;
};

struct TCopyFailure {
    std::string source;
    std::string target;
    std::string reason;
};

struct TGameReport {
    std::string destination;         // as formed: one trailing separator dropped
    std::string pagePath;
    std::vector<TCopyDone> copied;
    std::vector<std::string> missing; // media entries naming neither a file nor a folder
    std::vector<TCopyFailure> failed;
    // The engine source, questions file or board file when it is no existing file, so its
    // copy was skipped; also the player's script when the player folder holds none.
    std::vector<std::string> missingInputs;
    // The destination already held the engine target, which is never replaced.
    bool engineKept = false;
};

// The input check: every one of the five texts holds something (blanks count).
bool GameInputsComplete(const TGameInputs& inputs);

// True when a media entry names neither an existing file nor an existing folder: the entries
// game creation skips as missing. An entry naming a folder is skipped too, but is not missing.
bool MediaEntryMissing(const std::string& entry);

// Runs the whole assembly. Copy failures are recorded, never raised; the one error raised
// is ELaunchPageError, after every copy was made. The report is emptied first and filled as
// the work goes, so the caller still has it when that error arrives. No copy replaces a file
// that is itself one of the run's sources (the engine, the XML files, the media entries).
void CreateGame(const TGameInputs& inputs, TGameReport& report);

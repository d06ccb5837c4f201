// "Crear xogo": fills a destination folder with the engine, the two media folders and the
// launch page. Shared by the window and the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "failurereason.h"
#include "launchpage.h"
#include "mediakind.h"
#include "medialist.h"
#include "pathrules.h"
#include "playerfiles.h"
#include "scans.h"
#include "tcolor.h"

// What became of an XML file when it was picked: its media are listed only when it loaded
// and began with the root its kind needs.
enum class TXMLPickOutcome { Scanned, WrongRoot, NotLoaded };

struct TGameInputs {
    std::string questionsFile; // Edit1
    std::string boardFile;     // Edit2
    std::string engine;        // Edit3: "vetrolo.swf" means the engine beside the program
    std::string gameName;      // Edit4
    std::string destination;   // Edit5
    TColor colour = 0xFFFFFF;  // corfondo
    TMediaList questionsMedia; // listapreg
    TMediaList boardMedia;     // listatab
    TXMLPickOutcome questionsPick = TXMLPickOutcome::Scanned;
    TXMLPickOutcome boardPick = TXMLPickOutcome::Scanned;
    std::string programDir;    // folder of the running program
    // The browser player's folder, copied into the game beside the page, which then loads it.
    // Empty: the game is made for a Flash player alone.
    std::string playerFolder;
    TPathRules rules = TPathRules::Native();
};

// Every name a game's parts get, formed from the inputs alone.
struct TGameNames {
    std::string destination;     // one trailing separator dropped
    std::string baseName;        // the game name without its extension
    std::string pageName;        // the game name with the extension ".html"
    std::string pagePath;
    std::string pageAddress;     // the page below the destination, with "/" between names
    std::string engineSource;
    std::string engineTarget;
    std::string questionsFolder; // destination + base name + "preg"
    std::string boardFolder;     // destination + base name + "taboleiro"
    std::string questionsFileName;
    std::string boardFileName;
    std::string questionsCopy;   // where the questions file goes: the file the page names
    std::string boardCopy;
    std::string playerTarget;    // the player's folder inside the game
};

TGameNames GameNames(const TGameInputs& inputs);

struct TCopyDone {
    std::string source;
    std::string target;
};

struct TCopyFailure {
    std::string source;
    std::string target;
    TFailureReason reason;
};

// An XML file that was not scanned, so the game lacks whatever media it names.
struct TXMLFileProblem {
    std::string file;
    TXMLFileKind kind;
    TXMLPickOutcome outcome; // WrongRoot or NotLoaded
};

// A media copy that a later entry of the same file name replaced: only one file of that
// name fits in a media folder.
struct TReplacedCopy {
    std::string target;
    std::string earlier; // the entry whose copy was replaced
    std::string later;   // the entry whose copy stayed
};

// A media file of a kind the engine cannot load for the use it is named for, or one whose
// extension says another kind than its content.
struct TMediaKindProblem {
    std::string entry;
    TMediaUse use;
    TMediaKind kind; // what its first bytes say
};

struct TGameReport {
    std::string destination; // as formed: one trailing separator dropped
    std::string pagePath;
    std::string pageAddress; // the page below the destination, with "/" between names
    std::vector<TCopyDone> copied;
    // Copies whose target already is their source (a game rebuilt from its own folders): the
    // file is where it belongs, untouched.
    std::vector<TCopyDone> inPlace;
    std::vector<std::string> missing; // media entries naming neither a file nor a folder
    std::vector<TCopyFailure> failed;
    // The engine source, questions file or board file when it is no existing file, so its
    // copy was skipped; also the player's script when the player folder holds none.
    std::vector<std::string> missingInputs;
    std::vector<TXMLFileProblem> xmlProblems;
    // Media names of existing files, not copied because they differ only in letter case
    // from a listed one (which is copied, or reported missing).
    std::vector<TCaseTwin> caseTwins;
    std::vector<TReplacedCopy> replaced;
    // Copied as before, but the engine cannot load them: a WAV named for a sound, say.
    std::vector<TMediaKindProblem> unloadable;
    // Kinds the engine loads, under an extension of another kind: a JPEG named .png, say.
    // Warnings only: the game is not incomplete for them.
    std::vector<TMediaKindProblem> misnamed;
    // The engine the page loads, "vetrolo.swf" beside it, when the game folder lacks it (an
    // engine of another name is copied under its own name); else empty.
    std::string pageEngineMissing;
    // The destination already held the engine target, which is never replaced.
    bool engineKept = false;
};

// The input check: every one of the five texts holds something (blanks count).
bool GameInputsComplete(const TGameInputs& inputs);

// True when a media entry names neither an existing file nor an existing folder: the entries
// game creation skips as missing. An entry naming a folder is skipped too, but is not missing.
bool MediaEntryMissing(const std::string& entry);
// Why a media entry that exists and is no folder cannot be read (not a regular file, no
// permission, a name too long...), as its copy would fail; nothing when it can be read.
std::optional<TFailureReason> MediaEntryUnreadable(const std::string& entry);

// What the engine makes of the listed entry at `i`, a file that exists, for each use it is
// named for: a problem in `unloadable` for each use the engine cannot load it for, else one in
// `misnamed` when its extension says another kind than its content. Nothing for a file that
// cannot be read: its copy fails, with the reason.
void CheckMediaKind(const TMediaList& list, int i, std::vector<TMediaKindProblem>& unloadable,
                    std::vector<TMediaKindProblem>& misnamed);

// Runs the whole assembly. Copy failures are recorded, never raised; the one error raised
// is ELaunchPageError, after every copy was made. The report is emptied first and filled as
// the work goes, so the caller still has it when that error arrives. No copy, and not the
// page, replaces a file that is itself one of the run's sources (the engine, the XML files,
// the media entries); no media file replaces the game's copy of an XML file.
void CreateGame(const TGameInputs& inputs, TGameReport& report);

// True when the report names nothing the game lacks or lost: no missing file, failed copy,
// unscanned XML file, letter-case twin, replaced copy, file the engine cannot load or engine
// missing for the page. A kept engine, a copy already in place or a misnamed file that the
// engine loads all the same is no fault.
bool GameComplete(const TGameReport& report);

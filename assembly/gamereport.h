// What "Crear xogo" did and what the game lacks, as the window and quelvor-cli report it.
#pragma once

#include <string>
#include <vector>

#include "failurereason.h"
#include "gameinputs.h"
#include "mediakind.h"
#include "medialist.h"
#include "scans.h"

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

// True when the report names nothing the game lacks or lost: no missing file, failed copy,
// unscanned XML file, letter-case twin, replaced copy, file the engine cannot load or engine
// missing for the page. A kept engine, a copy already in place or a misnamed file that the
// engine loads all the same is no fault.
bool GameComplete(const TGameReport& report);

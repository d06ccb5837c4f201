// What "Crear xogo" did and what the game lacks, as the window and quelvor-cli report it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "failurereason.h"
#include "gameinputs.h"
#include "mediacheck.h"
#include "mediakind.h"
#include "medialist.h"
#include "namerules.h"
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
    TXMLRead read; // RootWithoutAttributes, WrongRoot or NotLoaded, and why
};

// An entry that names a folder rather than a file: nothing is copied for it.
struct TFolderEntry {
    std::string entry;
    bool emptyName = false; // the XML file gave no name at all, so the entry is its folder
};

// A name that a USB stick or a Windows disk refuses.
struct TStickName {
    std::string name; // a media entry, or the name of one of the game's own files
    TStickProblem problem;
};

// A name that a browser cannot ask a web server for.
struct TWebName {
    std::string name;
    char character;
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

// A game folder (a media folder, the player's) that could not be made or used: no copy into
// it was tried, and it is said once, of the folder.
struct TUnmadeFolder {
    std::string folder;
    TFailureReason reason;
    std::size_t notCopied = 0; // the copies that were to go into it
};

struct TGameReport {
    std::string destination; // as formed: one trailing separator dropped
    std::string gameFolder;  // the same as a folder to open ("/" for the root)
    std::string pagePath;
    std::string engineTarget; // where the engine is copied, or kept
    std::string pageAddress; // the page below the destination, with "/" between names
    std::vector<TCopyDone> copied;
    // Copies whose target already is their source (a game rebuilt from its own folders): the
    // file is where it belongs, untouched.
    std::vector<TCopyDone> inPlace;
    std::vector<std::string> missing; // media entries naming neither a file nor a folder
    // Of those, the ones whose folder holds a file the author surely meant (another letter case,
    // Unicode form or trailing blank), with that file's name.
    std::map<std::string, std::string> nearMisses;
    std::vector<TCopyFailure> failed;
    std::vector<TUnmadeFolder> unmadeFolders;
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
    // MP3s named as sounds whose frames are at rates the engine plays at the wrong speed:
    // warnings only, the game is complete.
    std::vector<TWrongSpeed> wrongSpeed;
    // The engine the page loads, "vetrolo.swf" beside it, when the game folder lacks it (an
    // engine of another name is copied under its own name); else empty.
    std::string pageEngineMissing;
    // The engine the page loads, when it is no Flash movie by its bytes; else empty.
    std::string engineNotFlash;
    // The destination already held the engine target, which is never replaced; and whether
    // it holds other bytes than the engine picked for this run.
    bool engineKept = false;
    bool engineKeptDiffers = false;

    // Entries that name a folder, or no name at all.
    std::vector<TFolderEntry> folders;
    // Entries whose path lies outside their XML file's folder. Pictures, sounds and Flash
    // movies among them are copied; anything else is a failed copy (NotMedia).
    std::vector<std::string> outside;
    // Entries not copied because their file name differs only in letter case from that of
    // the copy `kept` (or the XML file's copy) in the same media folder: a disk that ignores
    // letter case would take both for one file.
    std::vector<TCaseTwin> caseNamesakes;
    // Names of the game's files that a USB stick or a Windows disk refuses: warnings, since
    // the copy is tried all the same and works on a Linux disk.
    std::vector<TStickName> stickNames;
    // Names that a browser cannot ask for: the game will not play where it is published.
    std::vector<TWebName> webNames;
    // The extension the page name took the place of ("Unidade 3.2": ".2"), if any.
    std::string cutExtension;
    // An earlier page of the same name that named other XML files, another game's: what it
    // handed the engine. (A page that hands it nothing is no game's, and is never replaced.)
    std::optional<std::string> replacedPage;
    // What the run wrote could not be made sure to be on the disk.
    std::optional<TFailureReason> flushFailure;
    // The run was stopped before it finished: the game lacks what was not copied yet, and its
    // page.
    bool cancelled = false;
};

// True when the report names nothing the game lacks or lost: no missing file, failed copy or
// folder,
// unscanned XML file, folder entry, letter-case twin or namesake, replaced copy, file the
// engine cannot load, name a browser cannot ask for, engine missing for the page or no Flash
// movie, or data not
// known to be on the disk. A kept engine, a copy already in place, a misnamed file that the
// engine loads all the same, a sound it plays at the wrong speed, a picture from outside the
// XML file's folder, a name a USB stick refuses, a cut extension or another game's page
// replaced is no fault.
bool GameComplete(const TGameReport& report);

// What is wrong with one medium an XML file names, judged on its own.
//
// Written once: quelvor-cli check, the build's report and the window all say what these find.
// An entry is judged by what it names, where, what its bytes are, and whether its name
// survives a USB stick and the web; how it fares beside the other entries of its media folder
// is the placement's business (mediaplacement.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "examinedfile.h"
#include "failurereason.h"
#include "mediakind.h"
#include "namerules.h"
#include "pathrules.h"

enum class TEntryTarget {
    File,       // a regular file that can be read
    Folder,     // a folder, or a name that can only be one ("media/", ".")
    EmptyName,  // the XML file gave no name at all: the entry is its folder alone
    Missing,    // nothing of that name
    Unreadable, // there, but it cannot be read, or it is no regular file: `reason` says why
};

struct TEntryFindings {
    TEntryTarget target = TEntryTarget::Missing;
    TFailureReason reason; // for Unreadable
    // For Missing: a file of its folder whose name differs from the one named only in letter
    // case, in Unicode form or by trailing blanks, which the author surely meant; empty if none.
    std::string nearMiss;
    // Its path lies outside its XML file's folder, through "..", an absolute name, or a
    // symbolic link that leads out of it.
    bool outside = false;
    // Outside, and by its bytes no picture, sound or Flash movie: a game never carries it.
    bool notCarried = false;
    std::optional<TMediaKind> kind; // for a File: what its first bytes say
    // The uses it is named for that the engine cannot load it for.
    std::vector<TMediaUse> unloadable;
    // Loadable, but its extension says another kind than its bytes.
    bool misnamed = false;
    // An MP3 named as a sound: the sample rates (Hz) of its frames that the engine plays at the
    // wrong speed, lowest first; empty when it plays every one at its own speed.
    std::vector<int> wrongRates;
    std::optional<TStickProblem> stick; // its file name on a USB stick or a Windows disk
    std::optional<char> web;            // a character of its file name that a browser breaks
};

// The sample rates (Hz) of the frames of the MP3 `file` that the engine plays at the wrong
// speed, lowest first; empty when it plays every one at its own speed, or no frame is found.
std::vector<int> WrongSpeedRates(TExaminedFile& file);

// An MP3 named as a sound, and the rates of its frames that the engine plays at the wrong speed.
struct TWrongSpeed {
    std::string entry;
    std::vector<int> rates;

    bool operator==(const TWrongSpeed&) const = default;
};

// Judges the entry whose examined file is `file`; `xmlFolder` is the folder its XML file gave
// (the start of the entry), and `asPicture`/`asSound` the uses it is named for.
TEntryFindings CheckMediaEntry(const std::string& entry, const std::string& xmlFolder, bool asPicture, bool asSound,
                               TExaminedFile& file, const TPathRules& rules = TPathRules::Native());

// Whether the game can be complete with this entry: a warning (a wrong extension, a sound at
// the wrong speed, a name a stick refuses, a picture from outside the folder) leaves it complete.
bool EntryComplete(const TEntryFindings& findings);
// Whether the entry is copied at all, wherever its media folder has room for it.
bool EntryCopied(const TEntryFindings& findings);

// A sample rate in kHz as people write it, `point` between the units and the rest: "48",
// "22.05", "11.025".
std::string KiloHertzText(int hertz, char point);

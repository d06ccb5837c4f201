// The rules that say what is wrong with the media an XML file names, written once: quelvor-cli
// check, the build's report and the window all say what these find.
//
// An entry is judged on its own (what it names, where, what its bytes are, whether its name
// survives a USB stick and the web), and then with the other entries of its media folder,
// where only one file of a name fits: letter case ignored, since the folder will be copied to
// disks that ignore it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "examinedfile.h"
#include "failurereason.h"
#include "mediakind.h"
#include "medialist.h"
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
    std::optional<TStickProblem> stick; // its file name on a USB stick or a Windows disk
    std::optional<char> web;            // a character of its file name that a browser breaks
};

// Judges the entry whose examined file is `file`; `xmlFolder` is the folder its XML file gave
// (the start of the entry), and `asPicture`/`asSound` the uses it is named for.
TEntryFindings CheckMediaEntry(const std::string& entry, const std::string& xmlFolder, bool asPicture, bool asSound,
                               TExaminedFile& file, const TPathRules& rules = TPathRules::Native());

// Whether the game can be complete with this entry: a warning (a wrong extension, a name a
// stick refuses, a picture from outside the folder) leaves it complete.
bool EntryComplete(const TEntryFindings& findings);
// Whether the entry is copied at all, wherever its media folder has room for it.
bool EntryCopied(const TEntryFindings& findings);

// A spelling that the list left out for its letter case: missing when it names no file but the
// listed spelling does, a twin when it names another file than the listed spelling, nothing
// when both reach one file (a disk that ignores letter case) or neither names any (the listed
// spelling is the one missing).
enum class TTwinFinding { None, Missing, Twin };
TTwinFinding CheckCaseTwin(const TCaseTwin& twin);

// Where each entry of one media folder goes. Only one file of a name fits in the folder,
// letter case ignored: of entries whose file names are the same the later in list order
// stays (no fault when both hold the same bytes); of names that differ in letter case alone
// the first stays and the others are not copied; none may take the name of the XML file's own copy. Entries are examined in Order(),
// one at a time, so that no file the run writes is ever written over by the run itself.
enum class TPlace {
    Copy,         // copied under its file name
    Namesake,     // a later entry of the same file name takes its place: `other`
    CaseNamesake, // `other` has the name in another letter case: this one is not copied
    XMLCopyName,  // the XML file's copy has that name, letter case ignored: not copied
    XMLFileItself,// the entry is the XML file, which the folder holds already
    NotCopied,    // the entry is not copied anyway (missing, a folder, unreadable...)
};

struct TPlacement {
    TPlace place = TPlace::NotCopied;
    int other = -1;        // the entry whose copy has the name, for the two namesakes
    // A namesake that is the very file `other` is, or holds the same bytes: nothing is lost.
    bool sameFile = false;
};

class TMediaPlacer {
public:
    // `xmlFile`: the XML file whose copy the folder holds, and `xmlIdentity` that file's.
    TMediaPlacer(const TMediaList& list, const std::string& xmlFile, std::optional<TFileIdentity> xmlIdentity,
                 const TPathRules& rules = TPathRules::Native());

    // Every entry once: for each file name, the spellings in the order met, and of each
    // spelling the later entries first.
    const std::vector<int>& Order() const { return order_; }
    // The next entry of Order(), told whether it can be copied, and which file it is.
    TPlacement Place(int i, bool copied, const std::optional<TFileIdentity>& identity);
    // The copy of `i`, placed to be copied, failed: the name is free for the next namesake.
    void Failed(int i);

private:
    struct TClaim {
        std::string spelling;
        int entry = -1; // -1: the XML file's copy
        std::optional<TFileIdentity> identity;
    };
    const TMediaList& list_;
    std::vector<int> order_;
    std::vector<std::string> names_; // each entry's file name
    std::vector<std::optional<TClaim>> claims_; // by the folded name's group
    std::vector<int> group_;                   // each entry's group
};

// Where each medium an XML file names goes in its media folder, letter case ignored.
//
// Only one file of a name fits in a media folder, and letter case is ignored since the
// folder will be copied to disks that ignore it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "examinedfile.h"
#include "medialist.h"
#include "pathrules.h"

// A spelling that the list left out for its letter case: missing when it names no file but the
// listed spelling does, a twin when it names another file than the listed spelling, nothing
// when both reach one file (a disk that ignores letter case) or neither names any (the listed
// spelling is the one missing).
enum class TTwinFinding { None, Missing, Twin };
TTwinFinding CheckCaseTwin(const TCaseTwin& twin);
// The file name the author surely meant by a spelling missing beside the listed one: the listed
// spelling's.
std::string NearMissOfTwin(const TCaseTwin& twin);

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

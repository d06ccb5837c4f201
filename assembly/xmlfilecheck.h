// One XML file as an author checks it before building: how it reads, and each entry it names.
//
// For each media entry: where the file names it and what the rules of mediacheck.h find.
// quelvor-cli check prints this and the window shows it; a build of the file finds the same.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameinputs.h"
#include "mediacheck.h"
#include "mediaplacement.h"
#include "xmlfileread.h"

struct TMediaEntryCheck {
    std::string entry; // as listed: the XML file's folder and the name
    std::string name;  // as the XML file writes it
    std::int32_t line = 0;                // where it is first named
    std::array<std::int32_t, 2> lineAs{}; // where it is first named as a picture, as a sound; 0: never
    TEntryFindings findings;
    TPlacement placement;
    std::string other; // the entry (or the XML file) that takes its place, for the namesakes
};

// A spelling the list left out for its letter case, and what it names.
struct TCaseTwinCheck {
    TCaseTwin twin;
    std::int32_t line = 0;
    std::array<std::int32_t, 2> lineAs{}; // as a picture, as a sound; 0: never
    TTwinFinding finding = TTwinFinding::None;
};

struct TXMLFileCheck {
    std::string file;
    TXMLRead read;
    std::vector<TMediaEntryCheck> entries; // in list order
    std::vector<TCaseTwinCheck> twins;
    // The XML file's own name, which its copy in the game keeps.
    std::optional<TStickProblem> stick;
    std::optional<char> web;
};

// Reads, scans and judges `file`; with no kind, as whichever of the two files it starts as.
// `stop`, when given and set (from another thread), ends the judging early: what it gives
// then is of no use to anyone but the caller that asked it to stop.
TXMLFileCheck CheckXMLFile(const std::string& file, std::optional<TXMLFileKind> kind = std::nullopt,
                           const TPathRules& rules = TPathRules::Native(), const std::atomic<bool>* stop = nullptr);

// Whether a game built from this file can be complete as far as the file goes.
bool XMLFileComplete(const TXMLFileCheck& check);
// Whether an entry keeps the game from being complete.
bool EntryFaulty(const TMediaEntryCheck& entry);

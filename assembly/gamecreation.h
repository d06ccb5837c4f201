// "Crear xogo": fills a destination folder with the engine, the media folders and the page.
//
// There are two media folders, and the page is the game's launch page. Shared by the
// window and the command line.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "failurereason.h"
#include "gameinputs.h"
#include "gamenames.h"
#include "gamereport.h"
#include "launchpage.h"
#include "mediakind.h"
#include "medialist.h"
#include "namerules.h"
#include "pathrules.h"
#include "playerfiles.h"
#include "scans.h"

// Raised, before anything is written, for a game name that would put the game outside its
// destination or leave it without a name (GameNameFault).
class EGameNameError : public std::runtime_error {
public:
    EGameNameError(std::string name, TGameNameFault fault);
    const std::string& Name() const { return name_; }
    TGameNameFault Fault() const { return fault_; }

private:
    std::string name_;
    TGameNameFault fault_;
};

// How far a run is, for a window that shows it from another thread and may stop it: the run
// writes the byte counts, the window reads them and sets `cancel`.
struct TCreateProgress {
    std::atomic<std::uint64_t> total{0}; // bytes to copy, known before the first copy
    std::atomic<std::uint64_t> done{0};
    std::atomic<bool> cancel{false};
};

// Runs the whole assembly. Copy failures are recorded, never raised; the errors raised are
// EGameNameError before anything is done, and ELaunchPageError after every copy was made. The report is emptied first and filled as
// the work goes, so the caller still has it when that error arrives. No copy, and not the
// page, replaces a file that is itself one of the run's sources (the engine, the XML files,
// the media entries); no media file replaces the game's copy of an XML file.
//
// With `progress`, a cancel stops the run within a moment, between files or within one: the
// file being written is dropped, no page is written, and the report says the game was not
// finished.
void CreateGame(const TGameInputs& inputs, TGameReport& report, TCreateProgress* progress = nullptr);

// "Crear xogo": fills a destination folder with the engine, the two media folders and the
// launch page. Shared by the window and the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "examinedfile.h"
#include "failurereason.h"
#include "gameinputs.h"
#include "gamenames.h"
#include "gamereport.h"
#include "launchpage.h"
#include "mediakind.h"
#include "medialist.h"
#include "pathrules.h"
#include "playerfiles.h"
#include "scans.h"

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
// The same for the entry's file, examined already.
void CheckMediaKind(const TMediaList& list, int i, TExaminedFile& file, std::vector<TMediaKindProblem>& unloadable,
                    std::vector<TMediaKindProblem>& misnamed);

// Runs the whole assembly. Copy failures are recorded, never raised; the one error raised
// is ELaunchPageError, after every copy was made. The report is emptied first and filled as
// the work goes, so the caller still has it when that error arrives. No copy, and not the
// page, replaces a file that is itself one of the run's sources (the engine, the XML files,
// the media entries); no media file replaces the game's copy of an XML file.
void CreateGame(const TGameInputs& inputs, TGameReport& report);

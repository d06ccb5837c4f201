// What "Crear xogo" tells the author when the game it made lacks files.
//
// What "Crear xogo" tells the author when the game it made lacks files: XML files that were
// not scanned, media that the XML files name but that do not exist, an engine or XML file
// that does not exist, copies that failed, names left out for their letter case alone,
// copies that a namesake replaced, media the engine cannot load; and, for a game that is
// complete all the same, media whose extension says another kind than their content.
#pragma once

#include <QString>

#include "gamecreation.h"

// At most this many files are listed; the rest are only counted.
inline constexpr int MediaReportListed = 20;

// Empty when there is nothing to tell. `pageWritten` false: the launch page could not be
// written, which the caller says first; the report then follows as what else went wrong.
QString MediaReportText(const TGameReport& report, bool pageWritten = true);

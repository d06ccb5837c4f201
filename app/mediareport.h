// What "Crear xogo" tells the author when the game it made lacks files: media that the
// XML files name but that do not exist, an engine or XML file that does not exist, and
// copies that failed.
#pragma once

#include <QString>

#include "gamecreation.h"

// At most this many files are listed; the rest are only counted.
inline constexpr int MediaReportListed = 20;

// Empty when nothing is missing and nothing failed.
QString MediaReportText(const TGameReport& report);

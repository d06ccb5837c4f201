// The window's Galician for why a file could not be made, a game published or the preview started.
//
// The window's words, in Galician, for why a file could not be made or the preview could not
// start. The libraries give kinds; only the window knows the language.
#pragma once

#include <QString>

#include "failurereason.h"
#include "launchpage.h"
#include "gameinputs.h"
#include "namerules.h"
#include "publish.h"
#include "previewserver.h"

QString GalicianReason(const TFailureReason& reason);

// What the launch page error says, the file named.
QString GalicianPageError(const ELaunchPageError& error);

QString GalicianPreviewError(const EPreviewError& error);

// Which input "Crear xogo" still needs.
QString GalicianMissingInput(TGameInput input);

// Why nothing was published.
QString GalicianPublishError(const EPublishError& error);

// Why the game name `name` is refused, and what a game name cannot hold.
QString GalicianGameNameFault(const QString& name, TGameNameFault fault);

// An error no handler expected: in Galician where its kind is known (memory, a system
// error), else its own text, which is better than nothing.
QString UnexpectedErrorText(const std::exception& error);

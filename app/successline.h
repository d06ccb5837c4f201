// The line under the buttons that says a game was made, or a package written, and when.
#pragma once

#include <QString>
#include <QTime>

#include "gamereport.h"
#include "publish.h"

// The files the game folder holds from this build: the copies, those already in place, an
// engine kept and the launch page.
std::size_t FilesInGame(const TGameReport& report);

// "Xogo creado en «FOLDER»: N arquivos, ás HH:MM:SS".
QString GameCreatedText(const TGameReport& report, const QTime& at);

// "Paquete SCORM gardado en «FILE»: N arquivos, ás HH:MM:SS", or "Arquivo zip …".
QString PackageSavedText(const TPublishReport& report, bool scorm, const QString& file, const QTime& at);

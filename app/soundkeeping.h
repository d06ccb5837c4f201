// A recording kept as a game's sound, and the Galician for how a sound came in or why not.
#pragma once

#include <string>

#include <QString>

#include "soundimport.h"

struct TKeptSound {
    bool ok = false;
    std::string name; // relative to the XML file's folder: "media/intro.mp3"
    QString said;     // what was done, or why nothing was kept, in Galician
};

// Keeps `pcm` in `xmlFolder`/media under a name made from `baseName`.
TKeptSound KeepRecordingInGame(const TPCM& pcm, const QString& xmlFolder, const QString& baseName);

// Why `source` (a file, or empty for a recording) was not brought in as a sound.
QString SoundRefusalText(const TSoundImport& import, const QString& source);

// The open-file dialog's filter of the sounds brought in: every kind a phone or recorder makes.
QString SoundFileFilter();

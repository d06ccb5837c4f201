// Keeping recordings with the sounds library, and its refusals worded for the editor.
#include "soundkeeping.h"

#include <filesystem>

#include <QFileInfo>
#include <QStringList>

#include "failurewording.h"
#include "mediakind.h"
#include "soundslot.h"

// The media folder is made first, so that KeepRecording always has a folder to write into; a
// refusal is worded with an empty source, which SoundRefusalText takes to mean a recording.
TKeptSound KeepRecordingInGame(const TPCM& pcm, const QString& xmlFolder, const QString& baseName)
{
    TKeptSound kept;
    const std::filesystem::path media = std::filesystem::path(xmlFolder.toStdString()) / "media";
    std::error_code error;
    // With an error_code this overload reports failure instead of throwing, and a folder that
    // already exists is not an error.
    std::filesystem::create_directories(media, error);
    if (error) {
        kept.said = QStringLiteral("Non se puido crear o cartafol ") + QString::fromStdString(media.string());
        return kept;
    }
    const TSoundImport result = KeepRecording(pcm, media.string(), baseName.toStdString());
    if (result.outcome == TSoundOutcome::Refused) {
        kept.said = SoundRefusalText(result, {});
        return kept;
    }
    kept.ok = true;
    // The name is joined under "media/" so it is relative to the XML file's folder. Under a minute
    // the length is shown in seconds with a decimal comma: 0.84 gives "0,8 s". From a minute on it
    // is shown as m:ss: 75 gives "1:15".
    kept.name = "media/" + result.name;
    // Speech is often under a second, which the meter's m:ss would give as "0:00".
    kept.said = result.toSeconds < 60
                    ? QStringLiteral("Gravación gardada (%1 s).")
                          .arg(QString::number(result.toSeconds, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')))
                    : QStringLiteral("Gravación gardada (%1).").arg(RecordingTime(result.toSeconds));
    return kept;
}

// Only the file's own name is quoted, without its folder. Silent is the one refusal whose wording
// changes for a recording, which has an empty `source`.
QString SoundRefusalText(const TSoundImport& import, const QString& source)
{
    const QString file = QStringLiteral("«") + QFileInfo(source).fileName() + QStringLiteral("»");
    // NotWritten, None and any value not listed here leave the switch and get the closing sentence
    // about writing to the media folder.
    switch (import.refusal) {
    case TSoundRefusal::Silent:
        return source.isEmpty() ? QStringLiteral("Non se oíu nada na gravación. Comprobe o micrófono: que estea "
                                                 "conectado, acendido e sen silenciar.")
                                : file + QStringLiteral(" só ten silencio: non se oe nada nel.");
    case TSoundRefusal::Unreadable:
        return QStringLiteral("Non se pode ler ") + file + QStringLiteral(": ") + GalicianReason(import.reason);
    case TSoundRefusal::NotASound:
        // The kind's name is the command line's English for the two kinds of no format.
        if (import.kind.empty() || import.kind == MediaKindName(TMediaKind::Unknown))
            return file + QStringLiteral(" non é un son.");
        if (import.kind == MediaKindName(TMediaKind::Empty))
            return file + QStringLiteral(" non é un son: está baleiro.");
        return file + QStringLiteral(" non é un son (é ") + QString::fromStdString(import.kind) + QStringLiteral(").");
    // The kind is put in parentheses only when the import named one.
    case TSoundRefusal::NotDecoded:
        return QStringLiteral("Non se puido ler o son ") + file +
               (import.kind.empty() ? QString() : QStringLiteral(" (") + QString::fromStdString(import.kind) +
                                                      QStringLiteral(")")) +
               QStringLiteral(": o arquivo está danado ou cortado.");
    // The limit is given in whole minutes, because int() truncates: 600 or 630 seconds both read
    // "10".
    case TSoundRefusal::TooLong:
        return file + QStringLiteral(" dura máis de %1 minutos, demasiado para un xogo: recórteo e escóllao de novo.")
                          .arg(int(SoundLongestSeconds / 60));
    case TSoundRefusal::NotWritten:
    case TSoundRefusal::None:
        break;
    }
    return QStringLiteral("Non se puido gardar o son no cartafol media: ") + GalicianReason(import.reason);
}

// Each extension is listed in both cases, "*.mp3" then "*.MP3", so either spelling matches. The
// result is name|masks pairs: the sounds, then every file.
QString SoundFileFilter()
{
    QStringList masks;
    for (const char* extension : {"mp3", "wav", "flac", "ogg", "oga", "opus", "m4a", "aac", "mp4", "3gp", "amr"}) {
        const QString lower = QStringLiteral("*.") + QLatin1String(extension);
        masks << lower << lower.toUpper();
    }
    return QStringLiteral("Sons|") + masks.join(QLatin1Char(';')) + QStringLiteral("|*.*|*.*");
}

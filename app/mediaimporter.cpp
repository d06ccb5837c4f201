// The editor's importers: a plain copy under a name that plays everywhere, and pictures made to play.
#include "mediaimporter.h"

#include <cctype>
#include <filesystem>

#include "examinedfile.h"
#include "failurewording.h"
#include "gamefolder.h"
#include "mediakind.h"
#include "medianame.h"
#include "mediaplace.h"
#include "pictureimport.h"
#include "soundkeeping.h"

namespace fs = std::filesystem;

namespace {

TImported refused(QString why)
{
    TImported result;
    result.refusal = std::move(why);
    return result;
}

// Why `source` does not go where `wanted` goes: it is of the other kind (`other`), or of neither.
QString wrongKindText(const std::string& source, TWanted wanted, bool other)
{
    const QString file =
        QStringLiteral("«") + QString::fromStdString(fs::path(source).filename().string()) + QStringLiteral("»");
    const bool picture = wanted == TWanted::Picture;
    const QString takes = picture ? QStringLiteral("aquí vai unha imaxe (JPEG, PNG, GIF ou unha foto que se converta)")
                                  : QStringLiteral("aquí vai un son (MP3, WAV, M4A, OGG ou outro que se converta)");
    if (other)
        return file + (picture ? QStringLiteral(" é un son: ") : QStringLiteral(" é unha imaxe: ")) + takes +
               QLatin1Char('.');
    return file + QStringLiteral(" non é unha imaxe nin un son: ") + takes + QLatin1Char('.');
}

} // namespace

TImported TCopyImporter::Import(const std::string& source, const std::string& xmlFolder, TWanted, bool)
{
    // Opened once, its last link not followed, and read through that one descriptor, as every
    // file a game takes in.
    TExaminedFile file(source, TLastLink::NotFollowed);
    if (file.Kind() != TFileKind::Regular)
        return refused(QStringLiteral("Non é un arquivo: ") + QString::fromStdString(source));
    const fs::path media = fs::path(xmlFolder) / "media";
    if (QString fault = MakeMediaFolder(xmlFolder); !fault.isEmpty())
        return refused(std::move(fault));
    std::string bytes(static_cast<std::size_t>(file.Status().st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const long n = file.ReadAt(static_cast<long long>(got), bytes.data() + got, bytes.size() - got);
        if (n < 0)
            return refused(QStringLiteral("Non se puido ler ") + QString::fromStdString(source) + QStringLiteral(": ") +
                           GalicianReason(ReasonFromError(file.Error())));
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got != bytes.size() || file.ChangedSinceExamined())
        return refused(QString::fromStdString(source) + QStringLiteral(": ") +
                       GalicianReason(Reason(TFailureKind::ChangedWhileBroughtIn)));
    const fs::path original = fs::path(source).filename();
    std::string extension = original.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The one name rule of pictures and sounds, and their placing: never over a file.
    const TPlacement placed = PlaceInFolder(media.string(), MediaNameFor(original.string(), extension, "arquivo"), bytes);
    if (placed.placed == TPlaced::NotWritten)
        return refused(QStringLiteral("Non se puido copiar ") + QString::fromStdString(source) + QStringLiteral(": ") +
                       GalicianReason(placed.reason));
    TImported result;
    result.ok = true;
    result.name = "media/" + placed.name;
    return result;
}

TImported TPlayableImporter::Import(const std::string& source, const std::string& xmlFolder, TWanted wanted,
                                    bool background)
{
    const fs::path media = fs::path(xmlFolder) / "media";
    // Said as the folder's fault: the author's file is there and fine.
    if (QString fault = MakeMediaFolder(xmlFolder); !fault.isEmpty())
        return refused(std::move(fault));
    if (wanted == TWanted::Sound) {
        const TSoundImport sound = ImportSound(source, media.string());
        if (sound.refusal == TSoundRefusal::NotASound)
            return refused(wrongKindText(source, wanted, HoldsPicture(source)));
        if (sound.outcome == TSoundOutcome::Refused)
            return refused(SoundRefusalText(sound, QString::fromStdString(source)));
        TImported result;
        result.ok = true;
        result.name = "media/" + sound.name;
        return result;
    }
    const TPictureImport picture =
        ImportPicture(source, media.string(), background ? BackgroundLongestSide : PictureLongestSide);
    if (picture.refusal == TImportRefusal::NotAPicture) {
        // The engine loads a Flash movie where a picture goes; nothing here converts one.
        if (picture.kind == MediaKindName(TMediaKind::SWF))
            return copy_.Import(source, xmlFolder, wanted, background);
        return refused(wrongKindText(source, wanted, HoldsSound(source)));
    }
    // A link is refused before it is known to lead to a picture or a sound: said of the file alone.
    if (picture.refusal == TImportRefusal::Unreadable && picture.reason.kind == TFailureKind::SymbolicLink)
        return refused(QStringLiteral("Non se puido traer ") + QString::fromStdString(source) + QStringLiteral(": ") +
                       GalicianReason(picture.reason));
    if (picture.outcome == TImportOutcome::Refused)
        return refused(QStringLiteral("Non se puido traer a imaxe ") + QString::fromStdString(source) +
                       (picture.refusal == TImportRefusal::NotDecoded ? QStringLiteral(": non se puido ler como imaxe")
                        : picture.refusal == TImportRefusal::CutShort
                            ? QStringLiteral(": está cortada: o arquivo remata antes ca imaxe")
                            : QStringLiteral(": ") + GalicianReason(picture.reason)));
    TImported result;
    result.ok = true;
    result.name = "media/" + picture.name;
    return result;
}

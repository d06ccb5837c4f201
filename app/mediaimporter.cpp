// The editor's importers: a plain copy under a name that plays everywhere, and pictures made to play.
#include "mediaimporter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "failurewording.h"
#include "gamefolder.h"
#include "filecopy.h"
#include "lettercase.h"
#include "mediakind.h"
#include "namerules.h"
#include "pictureimport.h"
#include "soundkeeping.h"
#include "writtennames.h"

namespace fs = std::filesystem;

namespace {

bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    if (fs::file_size(a, error) != fs::file_size(b, error) || error)
        return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

bool Acceptable(const std::string& name)
{
    return !name.empty() && !StickRefuses(name) && !WebBreaks(name) && !MediaNameFault(name) &&
           name.size() <= MaxFileNameBytes;
}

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

std::string MediaFileName(const std::string& fileName)
{
    std::string name = ComposedForm(ValidUtf8(fileName) ? fileName : std::string("arquivo"));
    // Lower case ASCII only: the rest of UTF-8 stays as the author wrote it.
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 'A' && u <= 'Z')
            c = static_cast<char>(u - 'A' + 'a');
        else if (u < 32 || u == 127 || std::string_view("\\:*?\"<>|#%&'").find(c) != std::string_view::npos)
            c = '_';
    }
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(name.begin());
    if (name.size() > 120)
        name = name.substr(name.size() - 120); // keeps the extension
    if (!ValidUtf8(name) || !Acceptable(name))
        name = "arquivo" + fs::path(name).extension().string();
    if (!Acceptable(name))
        name = "arquivo";
    return name;
}

TImported TCopyImporter::Import(const std::string& source, const std::string& xmlFolder, TWanted, bool)
{
    TImported result;
    std::error_code error;
    if (!fs::is_regular_file(source, error)) {
        result.refusal = QStringLiteral("Non é un arquivo: ") + QString::fromStdString(source);
        return result;
    }
    const fs::path media = fs::path(xmlFolder) / "media";
    result.refusal = MakeMediaFolder(xmlFolder);
    if (!result.refusal.isEmpty())
        return result;
    const std::string wanted = MediaFileName(fs::path(source).filename().string());
    const std::string stem = fs::path(wanted).stem().string();
    const std::string extension = fs::path(wanted).extension().string();
    for (int n = 1; n < 10000; ++n) {
        const std::string name = n == 1 ? wanted : stem + " " + std::to_string(n) + extension;
        // A name taken by another letter case is taken too: a stick holds only one of them.
        bool taken = false, same = false;
        for (const auto& entry : fs::directory_iterator(media, error)) {
            if (CompareTextIgnoringCase(entry.path().filename().string(), name) != 0)
                continue;
            taken = true;
            same = entry.path().filename().string() == name && SameBytes(entry.path(), source);
        }
        if (same) {
            result.ok = true;
            result.name = "media/" + name;
            return result;
        }
        if (taken)
            continue;
        TFailureReason reason;
        if (!CopyWholeFile(source, (media / name).string(), reason)) {
            result.refusal = QStringLiteral("Non se puido copiar ") + QString::fromStdString(source) +
                             QStringLiteral(": ") + GalicianReason(reason);
            return result;
        }
        result.ok = true;
        result.name = "media/" + name;
        return result;
    }
    result.refusal = QStringLiteral("Non queda ningún nome libre en ") + QString::fromStdString(media.string());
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
    if (picture.outcome == TImportOutcome::Refused)
        return refused(QStringLiteral("Non se puido traer a imaxe ") + QString::fromStdString(source) +
                       (picture.refusal == TImportRefusal::NotDecoded
                            ? QStringLiteral(": non se puido ler como imaxe")
                            : QStringLiteral(": ") + GalicianReason(picture.reason)));
    TImported result;
    result.ok = true;
    result.name = "media/" + picture.name;
    return result;
}

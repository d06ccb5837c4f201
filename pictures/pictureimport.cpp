// Bringing one picture into a game's media folder so that the engine shows it.
#include "pictureimport.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "examinedfile.h"
#include "filecopy.h"
#include "lettercase.h"
#include "mediakind.h"
#include "picturecodec.h"
#include "picturename.h"

namespace {

// Larger than any photo or scan a game holds: a file past it is read no further.
constexpr long long kMaxPictureBytes = 256LL << 20;

TImportRefusal readWhole(TExaminedFile& file, std::string& bytes, TFailureReason& reason)
{
    switch (file.Kind()) {
    case TFileKind::Regular: break;
    case TFileKind::Missing:
    case TFileKind::Unreadable: reason = ReasonFromError(file.Error()); return TImportRefusal::Unreadable;
    case TFileKind::Folder:
    case TFileKind::Other: reason = Reason(TFailureKind::NotRegularFile); return TImportRefusal::Unreadable;
    }
    if (file.Status().st_size > kMaxPictureBytes) {
        reason = Reason(TFailureKind::FileTooLarge);
        return TImportRefusal::Unreadable;
    }
    bytes.resize(std::size_t(file.Status().st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const long n = file.ReadAt(static_cast<long long>(got), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            reason = ReasonFromError(file.Error());
            return TImportRefusal::Unreadable;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    if (got != bytes.size() || file.ChangedSinceExamined()) {
        reason = Reason(TFailureKind::ChangedWhileRead);
        return TImportRefusal::Unreadable;
    }
    return TImportRefusal::None;
}

// Whether the file holds exactly `bytes`, read through its own descriptor.
bool holds(TExaminedFile& file, std::string_view bytes)
{
    if (file.Kind() != TFileKind::Regular || std::size_t(file.Status().st_size) != bytes.size())
        return false;
    std::vector<char> chunk(1 << 16);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const long n = file.ReadAt(static_cast<long long>(at), chunk.data(), std::min(chunk.size(), bytes.size() - at));
        if (n <= 0 || std::memcmp(chunk.data(), bytes.data() + at, std::size_t(n)) != 0)
            return false;
        at += std::size_t(n);
    }
    return true;
}

bool listFolder(const std::string& folder, std::vector<std::string>& names, TFailureReason& reason)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) {
        reason = ReasonFromError(errno);
        return false;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && !IsTemporaryName(name))
            names.emplace_back(name);
    }
    return true;
}

// The extension a copy keeps: its own, in lower case, when it says its kind, else its kind's.
std::string copyExtension(const std::string& source, TMediaKind kind)
{
    std::string own(MediaExtension(source));
    std::transform(own.begin(), own.end(), own.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return !own.empty() && ExtensionFitsKind(own, kind) ? own : UsualExtension(kind);
}

// Puts `bytes` in the folder: under a file of those very bytes when there is one, else under
// the first free name from `name` on, letter case ignored, never over a file.
void place(const std::string& folder, const std::string& name, std::string_view bytes, TPictureImport& result)
{
    std::vector<std::string> names;
    if (!listFolder(folder, names, result.reason)) {
        result.outcome = TImportOutcome::Refused;
        result.refusal = TImportRefusal::NotWritten;
        return;
    }
    for (const std::string& existing : names) {
        // An author's file of a name the game cannot carry is no file to name again.
        if (!PictureNameTakenEverywhere(existing))
            continue;
        TExaminedFile file(folder + "/" + existing, TLastLink::NotFollowed);
        if (holds(file, bytes)) {
            result.outcome = TImportOutcome::Reused;
            result.name = existing;
            return;
        }
    }
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = n == 1 ? name : NumberedName(name, n);
        const bool taken = std::any_of(names.begin(), names.end(), [&](const std::string& existing) {
            return CompareTextIgnoringCase(existing, candidate) == 0;
        });
        if (taken)
            continue;
        TFailureReason reason;
        if (WriteNewWholeFile(folder + "/" + candidate, bytes, reason)) {
            result.name = candidate;
            return;
        }
        if (reason.error != EEXIST) { // a name taken meanwhile makes way for the next one
            result.outcome = TImportOutcome::Refused;
            result.refusal = TImportRefusal::NotWritten;
            result.reason = reason;
            return;
        }
    }
    result.outcome = TImportOutcome::Refused;
    result.refusal = TImportRefusal::NotWritten;
    result.reason = ReasonFromError(EEXIST);
}

bool engineShows(TMediaKind kind) { return kind == TMediaKind::JPEG || kind == TMediaKind::PNG || kind == TMediaKind::GIF; }

} // namespace

TPictureImport ImportPicture(const std::string& source, const std::string& folder, int longestSide)
{
    TPictureImport result;
    TExaminedFile file(source);
    std::string bytes;
    result.refusal = readWhole(file, bytes, result.reason);
    if (result.refusal != TImportRefusal::None)
        return result;
    file.Close();

    const TMediaKind kind = MediaKindOfBytes(std::string_view(bytes).substr(0, MediaKindBytes));
    const TPictureFacts facts = PictureFactsOf(bytes);
    if (!facts.valid) {
        result.refusal = TImportRefusal::NotAPicture;
        result.kind = MediaKindName(kind);
        return result;
    }
    result.fromKind = facts.format;
    result.fromWidth = facts.upright.width();
    result.fromHeight = facts.upright.height();
    const bool tooLarge = std::max(facts.upright.width(), facts.upright.height()) > longestSide;

    // Cutting an animation down to its first frame would lose more than its size costs.
    result.keptAnimated = kind == TMediaKind::GIF && facts.animated && tooLarge && !facts.rotated;
    if (engineShows(kind) && !facts.rotated && (!tooLarge || result.keptAnimated)) {
        result.outcome = TImportOutcome::Copied;
        result.toKind = MediaKindName(kind);
        result.toWidth = result.fromWidth;
        result.toHeight = result.fromHeight;
        place(folder, PictureNameFor(source, copyExtension(source, kind)), bytes, result);
        return result;
    }

    const TDecodedPicture decoded = DecodePicture(bytes, longestSide);
    bytes = std::string(); // the original's bytes are no longer needed: a photo's megabytes freed
    if (decoded.image.isNull()) {
        result.refusal = TImportRefusal::NotDecoded;
        result.kind = facts.format;
        return result;
    }
    // A drawing stays lossless; a photo with no transparency becomes a JPEG.
    const bool png = kind == TMediaKind::PNG || kind == TMediaKind::GIF || UsesTransparency(decoded.image);
    const std::string written = EncodePicture(decoded.image, png);
    if (written.empty()) {
        result.refusal = TImportRefusal::NotDecoded;
        result.kind = facts.format;
        return result;
    }
    result.outcome = TImportOutcome::Written;
    result.toKind = png ? "PNG" : "JPEG";
    result.rotated = decoded.rotated;
    result.shrunk = decoded.image.size() != decoded.upright;
    result.converted = result.toKind != result.fromKind;
    result.toWidth = decoded.image.width();
    result.toHeight = decoded.image.height();
    place(folder, PictureNameFor(source, png ? ".png" : ".jpg"), written, result);
    return result;
}

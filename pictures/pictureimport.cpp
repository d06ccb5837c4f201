// Bringing one picture into a game's media folder so that the engine shows it.
#include "pictureimport.h"

#include <algorithm>
#include <string_view>

#include "examinedfile.h"
#include "mediakind.h"
#include "medianame.h"
#include "mediaplace.h"
#include "picturecodec.h"

namespace {

// Larger than any photo or scan a game holds: a file past it is read no further.
constexpr long long kMaxPictureBytes = 256LL << 20;
// The name of a picture whose own name leaves nothing.
constexpr std::string_view kPictureStem = "imaxe";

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

// The extension a copy keeps: its own, in lower case, when it says its kind, else its kind's.
std::string copyExtension(const std::string& source, TMediaKind kind)
{
    std::string own(MediaExtension(source));
    std::transform(own.begin(), own.end(), own.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return !own.empty() && ExtensionFitsKind(own, kind) ? own : UsualExtension(kind);
}

// Puts `bytes` in the folder under `name` or the first free name after it, or names a file of
// those very bytes there.
void place(const std::string& folder, const std::string& name, std::string_view bytes, TPictureImport& result)
{
    const TPlacement placement = PlaceInFolder(folder, name, bytes);
    result.name = placement.name;
    if (placement.placed == TPlaced::Reused)
        result.outcome = TImportOutcome::Reused;
    if (placement.placed == TPlaced::NotWritten) {
        result.outcome = TImportOutcome::Refused;
        result.refusal = TImportRefusal::NotWritten;
        result.reason = placement.reason;
    }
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
        place(folder, MediaNameFor(source, copyExtension(source, kind), kPictureStem), bytes, result);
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
    place(folder, MediaNameFor(source, png ? ".png" : ".jpg", kPictureStem), written, result);
    return result;
}

bool HoldsPicture(const std::string& source)
{
    TExaminedFile file(source);
    std::string bytes;
    TFailureReason reason;
    return readWhole(file, bytes, reason) == TImportRefusal::None && PictureFactsOf(bytes).valid;
}

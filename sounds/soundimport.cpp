// Bringing one sound into a game's media folder so that the engine plays it right.
#include "soundimport.h"

#include <optional>
#include <string_view>

#include "examinedfile.h"
#include "mediakind.h"
#include "medianame.h"
#include "mediaplace.h"
#include "mp3frames.h"
#include "silencetrim.h"
#include "sounddecode.h"
#include "soundencode.h"

namespace {

// Larger than any voice a game holds (25 minutes of a recorder's stereo WAV): read no further.
constexpr long long kMaxSoundBytes = 256LL << 20;
// The name of a sound whose own name leaves nothing.
constexpr std::string_view kSoundStem = "son";

bool cancelled(const TSoundCancel* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

void refuse(TSoundImport& result, TSoundRefusal refusal, TFailureReason reason = {})
{
    result.outcome = TSoundOutcome::Refused;
    result.refusal = refusal;
    result.reason = reason;
}

// Why a file is no regular, readable file of a size a game takes; nothing when it is one.
std::optional<TFailureReason> unfit(const TExaminedFile& file)
{
    switch (file.Kind()) {
    case TFileKind::Regular: break;
    case TFileKind::Missing:
    case TFileKind::Unreadable: return ReasonFromError(file.Error());
    case TFileKind::Folder:
    case TFileKind::Other: return Reason(TFailureKind::NotRegularFile);
    }
    if (file.Status().st_size > kMaxSoundBytes)
        return Reason(TFailureKind::FileTooLarge);
    return std::nullopt;
}

// The file's whole bytes, read through its descriptor; none when a read fails or comes short.
std::optional<std::string> wholeBytes(TExaminedFile& file)
{
    std::string bytes(std::size_t(file.Status().st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const long n = file.ReadAt(static_cast<long long>(got), bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            return std::nullopt;
        got += std::size_t(n);
    }
    return bytes;
}

// An MP3 the engine already plays right, as it is: every frame at one bit rate and at one of
// the rates it plays at its own speed, with nothing but frames and tags in the file.
bool playsAsItIs(const TMP3Frames& frames)
{
    return frames.ConstantBitRate() && frames.whole && frames.sampleRates.size() == 1
           && EnginePlaysSampleRate(*frames.sampleRates.begin()) && *frames.sampleRates.begin() != 5512;
}

void place(const std::string& folder, const std::string& name, std::string_view bytes, TSoundImport& result)
{
    const TPlacement placement = PlaceInFolder(folder, name, bytes);
    result.name = placement.name;
    if (placement.placed == TPlaced::Reused)
        result.outcome = TSoundOutcome::Reused;
    if (placement.placed == TPlaced::NotWritten)
        refuse(result, TSoundRefusal::NotWritten, placement.reason);
}

// Trims `samples` (mono at the engine's rate), encodes them and puts them in the folder.
void encodeAndPlace(std::vector<std::int16_t>& samples, const std::string& folder, const std::string& name,
                    const TSoundCancel* cancel, TSoundImport& result)
{
    const TSoundSpan span = FindSound(samples, SoundSampleRate);
    if (span.silent) {
        refuse(result, TSoundRefusal::Silent);
        return;
    }
    result.trimmedLead = double(span.begin) / SoundSampleRate;
    result.trimmedTail = double(samples.size() - span.end) / SoundSampleRate;
    result.toSeconds = double(span.end - span.begin) / SoundSampleRate;
    samples.erase(samples.begin() + std::ptrdiff_t(span.end), samples.end());
    samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(span.begin));
    const std::string mp3 = EncodeMP3(samples, cancel);
    samples = {};
    if (cancelled(cancel)) {
        refuse(result, TSoundRefusal::NotWritten, Reason(TFailureKind::Cancelled));
        return;
    }
    if (mp3.empty()) {
        refuse(result, TSoundRefusal::NotDecoded);
        result.kind = result.fromKind;
        return;
    }
    result.outcome = TSoundOutcome::Written;
    place(folder, name, mp3, result);
}

} // namespace

TSoundImport ImportSound(const std::string& source, const std::string& folder, const TSoundCancel* cancel)
{
    TSoundImport result;
    // Opened once, a link not followed and a pipe not waited for; all that is read of it comes
    // through this descriptor.
    TExaminedFile file(source, TLastLink::NotFollowed);
    if (const std::optional<TFailureReason> why = unfit(file)) {
        refuse(result, TSoundRefusal::Unreadable, *why);
        return result;
    }
    const TMediaKind headKind = MediaKindOfBytes(file.Head());
    TDecodedSound decoded = DecodeSound(file, cancel);
    if (decoded.status == TDecodeStatus::Cancelled) {
        refuse(result, TSoundRefusal::NotWritten, Reason(TFailureKind::Cancelled));
        return result;
    }
    if (file.ChangedSinceExamined()) {
        refuse(result, TSoundRefusal::Unreadable, Reason(TFailureKind::ChangedWhileRead));
        return result;
    }
    switch (decoded.status) {
    case TDecodeStatus::Decoded: break;
    case TDecodeStatus::Unreadable: refuse(result, TSoundRefusal::Unreadable, ReasonFromError(file.Error())); return result;
    case TDecodeStatus::TooLong:
        refuse(result, TSoundRefusal::TooLong);
        result.kind = decoded.kind;
        return result;
    case TDecodeStatus::NotASound:
        refuse(result, TSoundRefusal::NotASound);
        result.kind = MediaKindName(headKind);
        return result;
    case TDecodeStatus::NotDecoded:
    case TDecodeStatus::Cancelled:
        refuse(result, TSoundRefusal::NotDecoded);
        result.kind = decoded.kind;
        return result;
    }
    result.fromKind = decoded.kind;
    result.fromRate = decoded.rate;
    result.fromChannels = decoded.channels;
    result.fromSeconds = decoded.seconds;
    result.converted = decoded.kind != "MP3" || decoded.rate != SoundSampleRate;
    const std::string name = MediaNameFor(source, ".mp3", kSoundStem);

    if (decoded.kind == "MP3") {
        const std::optional<TMP3Frames> frames = ReadMP3Frames(file);
        result.fromVariable = frames && !frames->ConstantBitRate();
        const TSoundSpan span = FindSound(decoded.samples, SoundSampleRate);
        if (frames && playsAsItIs(*frames) && !span.silent && span.begin == 0) {
            const std::optional<std::string> bytes = wholeBytes(file);
            if (!bytes || file.ChangedSinceExamined()) {
                refuse(result, TSoundRefusal::Unreadable, Reason(TFailureKind::ChangedWhileRead));
                return result;
            }
            if (cancelled(cancel)) {
                refuse(result, TSoundRefusal::NotWritten, Reason(TFailureKind::Cancelled));
                return result;
            }
            result.outcome = TSoundOutcome::Copied;
            result.asItIs = true;
            result.converted = false;
            result.toSeconds = result.fromSeconds;
            place(folder, name, *bytes, result);
            return result;
        }
    }
    file.Close();
    encodeAndPlace(decoded.samples, folder, name, cancel, result);
    return result;
}

TSoundImport KeepRecording(const TPCM& pcm, const std::string& folder, const std::string& baseName,
                           const TSoundCancel* cancel)
{
    TSoundImport result;
    result.fromKind = "PCM";
    result.fromRate = pcm.rate;
    result.fromChannels = pcm.channels;
    if (pcm.rate <= 0 || pcm.channels <= 0) {
        refuse(result, TSoundRefusal::NotDecoded);
        result.kind = "PCM";
        return result;
    }
    result.fromSeconds = double(pcm.samples.size() / std::size_t(pcm.channels)) / pcm.rate;
    result.converted = true;
    std::vector<std::int16_t> samples = ResampleToMono(pcm);
    // The extension added is the one the name rule takes off: a dot in `baseName` stays.
    encodeAndPlace(samples, folder, MediaNameFor(baseName + ".mp3", ".mp3", kSoundStem), cancel, result);
    return result;
}

bool HoldsSound(const std::string& source)
{
    TExaminedFile file(source, TLastLink::NotFollowed);
    return !unfit(file) && ProbeSound(file) == TDecodeStatus::Decoded;
}

// Bringing one sound into a game's media folder so that the engine plays it right.
//
// The engine loads MP3 alone, plays it at the wrong speed at rates other than its own and
// seeks badly in one of variable bit rate, and a question whose sound starts with silence
// starts late. Every sound brought in is therefore a constant-bit-rate mono MP3 at 44.1 kHz
// and 64 kbit/s, its leading and trailing silence trimmed to a short pad, unless it already
// plays as it is, when its bytes are copied unchanged. The original is only read; nothing in
// the folder is replaced.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "failurereason.h"

inline constexpr int SoundSampleRate = 44100;
inline constexpr int SoundBitRate = 64; // kbit/s
// Longer than any question's or game's sound: a file that decodes to more is refused before
// it fills memory (a header that claims a rate of 1 Hz makes hours of a few seconds).
inline constexpr double SoundLongestSeconds = 30 * 60;

enum class TSoundOutcome {
    Copied,  // its own bytes, under a new name
    Written, // decoded and encoded anew
    Reused,  // the folder held a file of the very bytes it would have written: that one is named
    Refused,
};

enum class TSoundRefusal {
    None,
    Unreadable, // the file cannot be read: `reason` says why
    NotASound,  // no decoder reads a sound in it: `kind` says what it is by its bytes
    NotDecoded, // a decoder took it for a sound of `kind` but could not decode it
    Silent,     // nothing in it rises above the floor of silence
    TooLong,    // it lasts longer than SoundLongestSeconds
    NotWritten, // the folder took no new file: `reason` says why (Cancelled when stopped)
};

struct TSoundImport {
    TSoundOutcome outcome = TSoundOutcome::Refused;
    std::string name;        // its file name in the folder
    std::string fromKind;    // "WAV", "FLAC", "Opus", "AAC", "AMR", "MP3"...
    int fromRate = 0;        // Hz
    int fromChannels = 0;
    bool fromVariable = false; // an MP3 of variable bit rate
    double fromSeconds = 0;
    double toSeconds = 0;
    bool converted = false;  // written as another kind or rate than it was
    bool asItIs = false;     // its own bytes were kept: Copied, or Reused for a file of them
    double trimmedLead = 0;  // seconds of silence taken from its start
    double trimmedTail = 0;  // and from its end
    TSoundRefusal refusal = TSoundRefusal::None;
    std::string kind;        // for NotASound and NotDecoded
    TFailureReason reason;
};

// Raw samples as a recording gives them: signed 16-bit, channels interleaved.
struct TPCM {
    int rate = SoundSampleRate;
    int channels = 1;
    std::vector<std::int16_t> samples;
};

// Set to true by another thread to stop the work; what was begun leaves no file behind.
using TSoundCancel = std::atomic<bool>;

// Brings the sound at `source` into `folder`.
TSoundImport ImportSound(const std::string& source, const std::string& folder,
                         const TSoundCancel* cancel = nullptr);
// Keeps a recording in `folder` under a name made from `baseName` ("intro", "pregunta 3"),
// refused as Silent when nothing in it was heard.
TSoundImport KeepRecording(const TPCM& pcm, const std::string& folder, const std::string& baseName,
                           const TSoundCancel* cancel = nullptr);

// Whether FFmpeg finds a sound in the file at `source`, without decoding it: what a slot that
// wants a picture tells the author it was given instead. Nothing is written.
bool HoldsSound(const std::string& source);

// A sound of any kind FFmpeg reads, decoded through the examined file's own descriptor to
// mono samples at the engine's rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "examinedfile.h"
#include "soundimport.h"

enum class TDecodeStatus {
    Decoded,
    NotASound,  // no demuxer finds a sound in it
    NotDecoded, // a sound of `kind` whose decoder failed
    Unreadable, // a read through the descriptor failed: the file says why
    TooLong,    // it would last longer than SoundLongestSeconds: decoded no further
    Cancelled,
};

struct TDecodedSound {
    TDecodeStatus status = TDecodeStatus::NotASound;
    std::string kind;  // "WAV", "FLAC", "Vorbis", "Opus", "AAC", "AMR", "MP3"...
    int rate = 0;      // the original's, in Hz
    int channels = 0;  // the original's
    double seconds = 0; // of the original, as decoded
    std::vector<std::int16_t> samples; // mono, at SoundSampleRate
};

// Decodes `file`, which must be open, read only through ReadAt: FFmpeg opens nothing by name,
// not even a file another one names (a playlist, a concatenation).
TDecodedSound DecodeSound(TExaminedFile& file, const TSoundCancel* cancel = nullptr);

// Whether `file` holds a sound FFmpeg finds, without decoding it: Decoded when it does, its
// kind then in `kind`; NotASound or Unreadable when not.
TDecodeStatus ProbeSound(TExaminedFile& file, std::string* kind = nullptr);

// The same samples at another rate and channel count made mono at SoundSampleRate.
std::vector<std::int16_t> ResampleToMono(const TPCM& pcm);

// Where the sound in a recording begins and ends: silence at either end is cut to a short pad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What is kept before the first sound and after the last: enough that a voice's first
// consonant is not cut, short enough that a question does not start late.
inline constexpr double SilencePadSeconds = 0.15;

struct TSoundSpan {
    bool silent = true;     // nothing rises above the floor
    std::size_t begin = 0;  // the first sample kept
    std::size_t end = 0;    // one past the last
};

// The part of `samples` (mono at `rate`) from a pad before its first sound to a pad after its
// last: a sound is a 20 ms window whose loudness (RMS) rises above -40 dBFS, above the hiss
// of a phone's or a laptop's microphone in a quiet room and below any voice.
TSoundSpan FindSound(const std::vector<std::int16_t>& samples, int rate);

// The loudest 20 ms window's RMS in dBFS, for the tests and for a meter; -inf for digital silence.
double LoudestWindowDecibels(const std::vector<std::int16_t>& samples, int rate);

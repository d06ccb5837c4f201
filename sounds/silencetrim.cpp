// Where the sound in a recording begins and ends: silence at either end is cut to a short pad.
#include "silencetrim.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 20 ms windows: at 44100 Hz that is 882 samples each.
constexpr double kWindowSeconds = 0.020;
constexpr double kFloorDecibels = -40.0;

// The mean square of a window, against full scale squared.
double meanSquare(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    // An empty range gives 0, and dividing by 32768 squared brings a full-scale sample to 1.
    return to > from ? sum / double(to - from) / (32768.0 * 32768.0) : 0;
}

// At least one sample, so the loops below always advance even at a tiny rate.
std::size_t windowOf(int rate) { return std::max<std::size_t>(1, std::size_t(rate * kWindowSeconds)); }

} // namespace

TSoundSpan FindSound(const std::vector<std::int16_t>& samples, int rate)
{
    TSoundSpan span;
    const std::size_t window = windowOf(rate);
    // -40 dB is 10^-4 as a mean square, an RMS of one hundredth of full scale.
    const double floor = std::pow(10.0, kFloorDecibels / 10.0); // as a mean square
    // The starting values make first >= last unless some window passes the floor.
    std::size_t first = samples.size(), last = 0;
    for (std::size_t at = 0; at < samples.size(); at += window) {
        // The last window may be shorter than the others.
        const std::size_t to = std::min(samples.size(), at + window);
        if (meanSquare(samples, at, to) > floor) {
            first = std::min(first, at);
            last = to;
        }
    }
    // With no window above the floor, the span is returned as default-constructed.
    if (first >= last)
        return span;
    const auto pad = std::size_t(SilencePadSeconds * rate);
    span.silent = false;
    // SilencePadSeconds of padding on each side, clamped to the start and the end of the samples.
    span.begin = first > pad ? first - pad : 0;
    span.end = std::min(samples.size(), last + pad);
    return span;
}

double LoudestWindowDecibels(const std::vector<std::int16_t>& samples, int rate)
{
    const std::size_t window = windowOf(rate);
    double loudest = 0;
    for (std::size_t at = 0; at < samples.size(); at += window)
        loudest = std::max(loudest, meanSquare(samples, at, std::min(samples.size(), at + window)));
    // Ten times log10 of a mean square gives decibels against full scale: 1.0 gives 0 dB, and all
    // silence gives minus infinity.
    return loudest > 0 ? 10.0 * std::log10(loudest) : -std::numeric_limits<double>::infinity();
}

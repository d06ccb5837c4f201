// Real speech made for the tests, and what was written decoded back and measured.
#include "testspeech.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "testsounds.h"

namespace fs = std::filesystem;

// Turns a std::runtime_error from RunTestTool into false, with the exception's message as output.
// Any other exception type passes through.
bool RunTool(const std::vector<std::string>& argv, std::string& output)
{
    try {
        RunTestTool(argv, &output);
        return true;
    } catch (const std::runtime_error& e) {
        output = e.what();
        return false;
    }
}

TSpeech MakeSpeech(const fs::path& folder, const std::string& name, const std::string& words, double lead, double tail)
{
    TSpeech speech;
    speech.lead = lead;
    speech.tail = tail;
    const std::string bare = (folder / (name + ".espeak.wav")).string();
    speech.path = (folder / name).string();
    std::string output;
    if (!RunTool({"espeak-ng", "-v", "es", "-w", bare, words}, output)) {
        speech.failure = "espeak-ng: " + output;
        return speech;
    }
    if (!RunTool({"sox", bare, speech.path, "pad", std::to_string(lead), std::to_string(tail)}, output)) {
        speech.failure = "sox: " + output;
        return speech;
    }
    fs::remove(bare);
    const std::optional<std::vector<std::int16_t>> samples = DecodedByFFmpeg(speech.path);
    if (!samples) {
        speech.failure = "ffmpeg could not read " + speech.path;
        return speech;
    }
    speech.seconds = double(samples->size()) / 44100;
    speech.speechLead = SecondsBeforeSound(*samples) - lead;
    return speech;
}

// Asks ffmpeg for mono, signed 16-bit little-endian PCM at rate. -y lets ffmpeg overwrite the
// empty file mkstemp already made, and -nostdin keeps it from reading input.
std::optional<std::vector<std::int16_t>> DecodedByFFmpeg(const std::string& path, int rate)
{
    char pattern[] = "/tmp/quelvor-pcm-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    std::string output;
    const bool decoded = RunTool({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-ac", "1", "-ar",
                                  std::to_string(rate), "-f", "s16le", pattern},
                                 output);
    std::ifstream in(pattern, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ::unlink(pattern);
    // The temporary file is unlinked first, so it is removed on failure too.
    if (!decoded)
        return std::nullopt;
    // Integer division drops an odd trailing byte.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

namespace {

template <typename F>
void eachWindow(const std::vector<std::int16_t>& samples, int rate, F f)
{
    // Each window is a fiftieth of a second, so 882 samples at 44100 Hz. The last window may be
    // shorter.
    const std::size_t window = std::size_t(rate / 50);
    for (std::size_t at = 0; at < samples.size(); at += window) {
        const std::size_t to = std::min(samples.size(), at + window);
        double sum = 0;
        for (std::size_t i = at; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        // RMS is scaled to full scale (32768) and then taken as dBFS. A window of pure zeros gets
        // -200 instead of the log of zero.
        const double rms = std::sqrt(sum / double(to - at)) / 32768.0;
        if (!f(at, rms > 0 ? 20 * std::log10(rms) : -200.0))
            return;
    }
}

} // namespace

double LoudestDecibels(const std::vector<std::int16_t>& samples, int rate)
{
    // An empty input stays at -200.
    double loudest = -200;
    eachWindow(samples, rate, [&](std::size_t, double db) {
        loudest = std::max(loudest, db);
        return true;
    });
    return loudest;
}

double SecondsBeforeSound(const std::vector<std::int16_t>& samples, int rate)
{
    // The default is the whole length, so a sound with no window above -40 dB returns its
    // duration. Empty input returns 0. The result is in 20 ms steps, since it is the start of the
    // first louder window.
    double seconds = double(samples.size()) / rate;
    eachWindow(samples, rate, [&](std::size_t at, double db) {
        if (db <= -40)
            return true;
        seconds = double(at) / rate;
        return false;
    });
    return seconds;
}

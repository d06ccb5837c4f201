// Real speech made for the tests: a voice from espeak-ng with silence added by sox, and what
// was written decoded back by ffmpeg and measured.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Runs a program found on the PATH as RunTestTool does; false, with what it said or why it
// could not run in `output`, rather than throwing.
bool RunTool(const std::vector<std::string>& argv, std::string& output);

// Speech with silence before and after it, as a WAV of espeak-ng's own (22050 Hz mono).
struct TSpeech {
    std::string path;
    double seconds = 0;    // the whole file
    double speechLead = 0; // seconds of silence espeak-ng leaves before its voice, added to `lead`
    double lead = 0, tail = 0; // the silence sox added
    std::string failure;   // why it could not be made; empty when it was
};
TSpeech MakeSpeech(const std::filesystem::path& folder, const std::string& name, const std::string& words,
                   double lead, double tail);

// The sound in `path` decoded by ffmpeg, mono 16-bit at `rate`; none when ffmpeg cannot.
std::optional<std::vector<std::int16_t>> DecodedByFFmpeg(const std::string& path, int rate = 44100);

// The RMS of the loudest 20 ms in dBFS; a very low figure for silence.
double LoudestDecibels(const std::vector<std::int16_t>& samples, int rate = 44100);
// Seconds before the first 20 ms whose RMS passes -40 dBFS.
double SecondsBeforeSound(const std::vector<std::int16_t>& samples, int rate = 44100);

// The frames of an MP3 file, walked one by one: how fast, how many channels, at what bit rate.
//
// The engine plays an MP3 only at 44.1, 22.05, 11.025 or 5.5125 kHz (at any other rate it
// plays at the wrong speed), and seeks badly in one of variable bit rate; a game's sound is
// judged by every frame it holds, not by the first.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string_view>

#include "examinedfile.h"

struct TMP3Frames {
    std::size_t frames = 0;    // audio frames; a Xing, Info or VBRI header frame is not counted
    std::set<int> sampleRates; // in Hz, of every audio frame
    std::set<int> bitRates;    // in kbit/s, of every audio frame
    std::set<int> channels;    // 1 for mono, 2 for stereo, joint stereo or dual channel
    bool vbrHeader = false;    // a "Xing" or "VBRI" header frame: its encoder made it of variable bit rate
    double seconds = 0;        // the frames' playing time
    long long firstFrame = 0;  // where the first frame starts, past any ID3v2 tags
    long long framesEnd = 0;   // where the frames must end: before an ID3v1 or APE tag at the end
    // The frames run back to back from the first to the end of the file, but for an ID3v1 or
    // APE tag at its end; false when bytes of no frame stand among them or a frame is cut short.
    bool whole = false;

    bool ConstantBitRate() const { return !vbrHeader && bitRates.size() == 1; }
};

// Walks the frames of the MP3 whose whole bytes are `bytes`; none when no MPEG audio Layer
// III frame starts behind its ID3v2 tags.
std::optional<TMP3Frames> ReadMP3Frames(std::string_view bytes);
// The same for an examined file, read through its own descriptor; none too when it cannot be
// read (the file then says why).
std::optional<TMP3Frames> ReadMP3Frames(TExaminedFile& file);

// The rates the engine plays at their own speed: 44100, 22050, 11025 and 5512 (5.5125 kHz).
bool EnginePlaysSampleRate(int hertz);

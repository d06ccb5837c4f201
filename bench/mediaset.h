// The media set of the game benchmarks: 2,000 pictures and sounds, about 300 MB in all.
//
// The media set of the game benchmarks: 2,000 pictures and sounds of mixed sizes, about 300 MB
// in all, each opening as its kind does (a PNG's signature, an MP3 frame header) so that
// whatever tells a file's kind from its bytes takes them for what they are; a questions file
// that names every one, an empty board file and an engine. Made once per run, on first use,
// and removed when the run ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "gamecreation.h"

struct MediaSet {
    std::filesystem::path root;
    std::vector<std::filesystem::path> files;
    std::uint64_t bytes = 0;
    // Game creation's inputs: the sounds named by the questions file, the pictures by the
    // board's, into a destination each benchmark chooses.
    TGameInputs inputs;

    MediaSet();
    ~MediaSet();
    MediaSet(const MediaSet&) = delete;
    MediaSet& operator=(const MediaSet&) = delete;
};

MediaSet& Media();

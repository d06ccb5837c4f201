// Writes the benchmarks' media set into a temporary folder of the process's, removed afterwards.

#include "mediaset.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

MediaSet::MediaSet()
{
    // The process id in the name keeps concurrent runs apart; the removal clears anything left
    // under the same name.
    root = fs::temp_directory_path() / ("quelvor-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "tema" / "media");
    std::mt19937 rng(7);
    // One mebibyte of random bytes, reused as the body of every file so it is generated only once.
    std::string block(1 << 20, '\0');
    for (auto& c : block)
        c = static_cast<char>(rng());
    std::string questions = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo nome=\"Banco\">\n  <preguntas>\n";
    for (int i = 0; i < 2000; ++i) {
        // Mostly pictures and sounds of tens to hundreds of kilobytes, a few large ones.
        const std::size_t size = i % 50 == 0 ? (1u << 20) + rng() % (1u << 20) : 20000 + rng() % 240000;
        // Odd indices are pictures and even ones sounds, 1,000 of each.
        const bool picture = i % 2 != 0;
        const std::string name = "m" + std::to_string(i) + (picture ? ".png" : ".mp3");
        const fs::path p = root / "tema" / "media" / name;
        std::ofstream out(p, std::ios::binary);
        // Each file starts with its format's signature bytes; the body is random.
        const std::string head = picture ? std::string("\x89PNG\r\n\x1A\n", 8) : std::string("\xFF\xFB\x90\x64", 4);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        // Writes in pieces of at most one block, so files over 1 MiB take two writes.
        for (std::size_t left = size - head.size(); left > 0;) {
            const std::size_t n = std::min(left, block.size());
            out.write(block.data(), static_cast<std::streamsize>(n));
            left -= n;
        }
        files.push_back(p);
        bytes += size;
        questions += std::string("    <pregunta><") + (picture ? "imaxe" : "son") + ">media/" + name + "</" +
                     (picture ? "imaxe" : "son") + "></pregunta>\n";
    }
    questions += "  </preguntas>\n</xogo>\n";
    std::ofstream(root / "tema" / "preguntas.xml") << questions;
    std::ofstream(root / "tema" / "taboleiro.xml") << "<config/>\n";
    // An engine of a real one's size, stored as the movie it is.
    std::ofstream engine(root / "vetrolo.swf", std::ios::binary);
    engine.write("FWS\x0A\x00\x00\x03\x00", 8);
    engine.write(block.data(), 200000);
    engine.close();
    inputs.questionsFile = (root / "tema" / "preguntas.xml").string();
    inputs.boardFile = (root / "tema" / "taboleiro.xml").string();
    inputs.engine = "vetrolo.swf";
    inputs.programDir = root.string();
    inputs.gameName = "xogo.html";
    // Odd indices, the pictures, go to the board's list and even ones, the sounds, to the
    // questions' list.
    for (std::size_t i = 0; i < files.size(); ++i)
        (i % 2 ? inputs.boardMedia : inputs.questionsMedia).Add(files[i].string());
}

MediaSet::~MediaSet() { fs::remove_all(root); }

// A function-local static, built on first call and destroyed at exit, so the folder lasts the
// whole process.
MediaSet& Media()
{
    static MediaSet set;
    return set;
}

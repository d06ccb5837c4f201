// Game creation against the plainest copy of the same files: 2,000 media files of mixed
// sizes, about 300 MB in all. The media are made once per run, on first use.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "gamecreation.h"

namespace fs = std::filesystem;

namespace {

struct MediaSet {
    fs::path root;
    std::vector<fs::path> files;
    std::uint64_t bytes = 0;
    TGameInputs inputs;

    MediaSet()
    {
        root = fs::temp_directory_path() / ("quelvor-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "tema" / "media");
        std::mt19937 rng(7);
        std::string block(1 << 20, '\0');
        for (auto& c : block)
            c = static_cast<char>(rng());
        for (int i = 0; i < 2000; ++i) {
            // Mostly pictures and sounds of tens to hundreds of kilobytes, a few large ones.
            const std::size_t size = i % 50 == 0 ? (1u << 20) + rng() % (1u << 20) : 20000 + rng() % 240000;
            const fs::path p = root / "tema" / "media" / ("m" + std::to_string(i) + (i % 2 ? ".png" : ".mp3"));
            std::ofstream out(p, std::ios::binary);
            for (std::size_t left = size; left > 0;) {
                const std::size_t n = std::min(left, block.size());
                out.write(block.data(), static_cast<std::streamsize>(n));
                left -= n;
            }
            files.push_back(p);
            bytes += size;
        }
        std::ofstream(root / "tema" / "preguntas.xml") << "<xogo a='1'/>\n";
        std::ofstream(root / "tema" / "taboleiro.xml") << "<config/>\n";
        std::ofstream(root / "vetrolo.swf") << "FWS";
        inputs.questionsFile = (root / "tema" / "preguntas.xml").string();
        inputs.boardFile = (root / "tema" / "taboleiro.xml").string();
        inputs.engine = "vetrolo.swf";
        inputs.programDir = root.string();
        inputs.gameName = "xogo.html";
        for (std::size_t i = 0; i < files.size(); ++i)
            (i % 2 ? inputs.boardMedia : inputs.questionsMedia).Add(files[i].string());
    }
    ~MediaSet() { fs::remove_all(root); }
};

MediaSet& media()
{
    static MediaSet set;
    return set;
}

void freshFolder(const fs::path& p)
{
    fs::remove_all(p);
    fs::create_directories(p);
}

void BM_CreateGame(benchmark::State& state)
{
    MediaSet& m = media();
    const fs::path dest = m.root / "destino";
    TGameInputs inputs = m.inputs;
    inputs.destination = dest.string();
    for (auto _ : state) {
        state.PauseTiming();
        freshFolder(dest);
        state.ResumeTiming();
        TGameReport report;
        CreateGame(inputs, report);
        if (report.copied.size() < m.files.size())
            state.SkipWithError("game creation copied too little");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.bytes));
}

void BM_PlainCopy(benchmark::State& state)
{
    MediaSet& m = media();
    const fs::path dest = m.root / "copia";
    for (auto _ : state) {
        state.PauseTiming();
        freshFolder(dest);
        state.ResumeTiming();
        for (const fs::path& f : m.files)
            fs::copy_file(f, dest / f.filename());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.bytes));
}

// The two ways to have what a run wrote on the disk before it reports, each after the same
// plain copy: every file flushed as it is written, or the file system once at the end.
void BM_PlainCopyFsyncEach(benchmark::State& state)
{
    MediaSet& m = media();
    const fs::path dest = m.root / "copia";
    for (auto _ : state) {
        state.PauseTiming();
        freshFolder(dest);
        ::sync();
        state.ResumeTiming();
        for (const fs::path& f : m.files) {
            fs::copy_file(f, dest / f.filename());
            const int fd = ::open((dest / f.filename()).c_str(), O_WRONLY | O_CLOEXEC);
            ::fsync(fd);
            ::close(fd);
        }
        const int folder = ::open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(folder);
        ::close(folder);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.bytes));
}

void BM_PlainCopySyncfs(benchmark::State& state)
{
    MediaSet& m = media();
    const fs::path dest = m.root / "copia";
    for (auto _ : state) {
        state.PauseTiming();
        freshFolder(dest);
        ::sync();
        state.ResumeTiming();
        for (const fs::path& f : m.files)
            fs::copy_file(f, dest / f.filename());
        const int folder = ::open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::syncfs(folder);
        ::close(folder);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.bytes));
}

} // namespace

BENCHMARK(BM_CreateGame)->Name("create/quelvor/media-300mb")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainCopy)->Name("create/copy_file/media-300mb")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainCopyFsyncEach)->Name("create/copy_file+fsync-each/media-300mb")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainCopySyncfs)->Name("create/copy_file+syncfs/media-300mb")->Unit(benchmark::kMillisecond)->Iterations(5);

// Benchmark of game creation against the plainest copy of the same 2,000 media files.
//
// Game creation against the plainest copy of the same files: the 2,000 media files of
// mediaset.h, about 300 MB in all.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "gamecreation.h"
#include "mediaset.h"

namespace fs = std::filesystem;

namespace {

void freshFolder(const fs::path& p)
{
    fs::remove_all(p);
    fs::create_directories(p);
}

void BM_CreateGame(benchmark::State& state)
{
    MediaSet& m = Media();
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
    MediaSet& m = Media();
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
    MediaSet& m = Media();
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
    MediaSet& m = Media();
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

// Importing 100 phone-sized photos, against ImageMagick's convert doing the same work.
//
// Each photo is a 4032 x 3024 JPEG, as a phone takes them, made once into build/bench-photos
// (each different, so that none is found again as the same bytes). The import decodes, shrinks
// to 1024 pixels and encodes each as a JPEG of quality 85; so does `convert`, run once per
// photo, as an author would script it.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "phonephotos.h"
#include "pictureimport.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 100;

const std::vector<std::string>& photos()
{
    static const std::vector<std::string> paths = PhonePhotos(kPhotos);
    return paths;
}

fs::path freshFolder(const char* name)
{
    const fs::path folder = fs::path(QUELVOR_BENCH_PHOTOS).parent_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

int run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ImportPhotos(benchmark::State& state)
{
    const std::vector<std::string>& sources = photos();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder("bench-import");
        state.ResumeTiming();
        for (const std::string& source : sources) {
            const TPictureImport r = ImportPicture(source, folder.string());
            if (r.outcome != TImportOutcome::Written || !r.shrunk) {
                state.SkipWithError(("not shrunk: " + source).c_str());
                return;
            }
        }
    }
    state.counters["photos"] = kPhotos;
}

void BM_ConvertPhotos(benchmark::State& state)
{
    const std::vector<std::string>& sources = photos();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder("bench-convert");
        state.ResumeTiming();
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const std::string out = (folder / ("photo" + std::to_string(i) + ".jpg")).string();
            if (run({"convert", sources[i], "-auto-orient", "-resize", "1024x1024>", "-quality", "85", out}) != 0) {
                state.SkipWithError("convert failed: is ImageMagick (imagemagick) installed?");
                return;
            }
        }
    }
    state.counters["photos"] = kPhotos;
}

} // namespace

BENCHMARK(BM_ImportPhotos)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ConvertPhotos)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();

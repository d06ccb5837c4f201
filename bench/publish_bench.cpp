// Benchmark of publishing 2,000 media files as a zip with quelvor-cli, against Info-ZIP's zip.
//
// Publishing a game of the 2,000 media files of mediaset.h as a zip with quelvor-cli, against
// Info-ZIP's zip -r of the same game folder with the same kinds stored (pictures, sounds and
// the engine, which are compressed already) and the rest deflated at libzip's default level,
// 6. Each run is a child process, timed as a whole, under /usr/bin/time for its peak memory:
// a child's own count would start from this process's, which the exec carries over.
// publish flushes the package to the disk before it reports, zip does not: zip is measured
// both as it is and followed by an fsync of what it wrote.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gamecreation.h"
#include "mediaset.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The game, built once with the player beside its page: the folder zip -r packs is then the
// one publish packs, less the note publish adds.
struct TBuiltGame {
    fs::path parent;
    fs::path folder;
    std::uint64_t bytes = 0;

    TBuiltGame()
    {
        MediaSet& m = Media();
        parent = m.root / "publicar";
        folder = parent / "xogo";
        fs::create_directories(folder);
        TGameInputs inputs = m.inputs;
        inputs.destination = folder.string();
        inputs.playerFolder = QUELVOR_PLAYER_DIR;
        inputs.boardMedia = TMediaList();
        inputs.questionsMedia = TMediaList();
        for (const fs::path& file : m.files)
            inputs.questionsMedia.Add(file.string()); // where the questions file names them
        TGameReport report;
        CreateGame(inputs, report);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                bytes += entry.file_size();
    }
};

TBuiltGame& game()
{
    static TBuiltGame built;
    return built;
}

struct TChild {
    int status = -1;   // the exit status; -1 when it did not run or exit
    long peakKb = 0;   // its largest resident set
};

TChild run(const std::vector<std::string>& args, const fs::path& folder)
{
    const fs::path peak = folder / "peak.txt";
    std::vector<std::string> argv{"/usr/bin/time", "-f", "%M", "-o", peak.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& arg : argv)
        cargv.push_back(arg.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
    pid_t pid = -1;
    TChild child;
    const int spawned = ::posix_spawnp(&pid, cargv[0], &files, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return child;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return child;
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream(peak) >> child.peakKb;
    return child;
}

void flush(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
}

void measure(benchmark::State& state, const std::vector<std::string>& command, bool flushAfter)
{
    TBuiltGame& built = game();
    const fs::path package = built.parent / "xogo.zip";
    long peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(package);
        ::sync();
        state.ResumeTiming();
        const TChild child = run(command, built.parent);
        if (flushAfter)
            flush(package);
        if (child.status != 0) {
            state.SkipWithError((command.front() + " failed").c_str());
            break;
        }
        peakKb = std::max(peakKb, child.peakKb);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * built.bytes));
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["package_MB"] = static_cast<double>(fs::file_size(package)) / 1e6;
}

const std::vector<std::string> kInfoZip{"zip", "-q", "-r", "-6", "-n", ".png:.mp3:.swf:.jpg:.gif", "xogo.zip", "xogo"};

void BM_PublishZip(benchmark::State& state)
{
    measure(state, {QUELVOR_CLI_PATH, "publish", "xogo", "xogo.html", "--zip", "xogo.zip"}, false);
}

void BM_InfoZip(benchmark::State& state) { measure(state, kInfoZip, false); }

void BM_InfoZipFsync(benchmark::State& state) { measure(state, kInfoZip, true); }

} // namespace

BENCHMARK(BM_PublishZip)->Name("publish/quelvor-cli/media-300mb")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_InfoZip)->Name("publish/zip-r/media-300mb")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_InfoZipFsync)->Name("publish/zip-r+fsync/media-300mb")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

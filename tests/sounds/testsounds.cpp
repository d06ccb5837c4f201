// Real sounds made for the tests by the tools a teacher's machine has.
#include "testsounds.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

// Handed to posix_spawnp so the tool runs with the same environment variables as the test process.
extern char** environ;

namespace fs = std::filesystem;

// Sends the tool's stdout and stderr to one temporary file, waits for the tool to exit, then reads
// that file into output, so output holds the tool's messages whether or not it succeeded. Returns
// true only when the tool started and exited normally with status 0.
bool RunTool(const std::vector<std::string>& argv, std::string& output)
{
    // mkstemp overwrites the X's in place, so afterwards pattern names the created file, which is
    // later reopened by name and unlinked.
    char pattern[] = "/tmp/quelvor-tool-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) {
        output = "no file for the output";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With stdin on /dev/null, a tool that reads input gets end of file at once instead of waiting
    // on the test's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    // Copied because posix_spawnp takes non-const char*, and the list it gets must end in nullptr.
    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (std::string& a : args)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    if (spawned == 0)
        ::waitpid(pid, &status, 0);
    ::close(fd);
    std::ifstream in(pattern, std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(in), {});
    ::unlink(pattern);
    // A failure to start replaces any captured text with this message.
    if (spawned != 0) {
        output = argv[0] + ": cannot run it (" + std::to_string(spawned) + "); scripts/install-deps.sh test installs it";
        return false;
    }
    // A tool killed by a signal fails WIFEXITED, so it counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// espeak-ng writes the bare speech, then sox pads it with lead seconds of silence before and tail
// seconds after. failure holds the first step that failed, and the later fields are left unset.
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
    // Removed only after both tools succeed.
    fs::remove(bare);
    const std::optional<std::vector<std::int16_t>> samples = DecodedByFFmpeg(speech.path);
    if (!samples) {
        speech.failure = "ffmpeg could not read " + speech.path;
        return speech;
    }
    // The sample count is divided by 44100, so 132300 decoded samples give 3.0 s.
    speech.seconds = double(samples->size()) / 44100;
    // The silence espeak-ng left before its own speech. If the first window above -40 dB starts at
    // 1.62 s and lead is 1.5, this is 0.12 s.
    speech.speechLead = SecondsBeforeSound(*samples) - lead;
    return speech;
}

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
    if (!decoded)
        return std::nullopt;
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

namespace {

template <typename F>
void eachWindow(const std::vector<std::int16_t>& samples, int rate, F f)
{
    const std::size_t window = std::size_t(rate / 50);
    for (std::size_t at = 0; at < samples.size(); at += window) {
        const std::size_t to = std::min(samples.size(), at + window);
        double sum = 0;
        for (std::size_t i = at; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        const double rms = std::sqrt(sum / double(to - at)) / 32768.0;
        if (!f(at, rms > 0 ? 20 * std::log10(rms) : -200.0))
            return;
    }
}

} // namespace

double LoudestDecibels(const std::vector<std::int16_t>& samples, int rate)
{
    double loudest = -200;
    eachWindow(samples, rate, [&](std::size_t, double db) {
        loudest = std::max(loudest, db);
        return true;
    });
    return loudest;
}

double SecondsBeforeSound(const std::vector<std::int16_t>& samples, int rate)
{
    double seconds = double(samples.size()) / rate;
    eachWindow(samples, rate, [&](std::size_t at, double db) {
        if (db <= -40)
            return true;
        seconds = double(at) / rate;
        return false;
    });
    return seconds;
}

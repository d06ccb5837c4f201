// Running a built program from a test and reading what it printed, and the scratch folder.

#include "cli_run.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    // Opened in binary so the bytes come back exactly as stored; a file that cannot be opened
    // leaves the stream failed, and the iterator range is then empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ScratchDir::ScratchDir()
{
    // Shared by every ScratchDir in the process; together with the pid it gives each folder its
    // own name, e.g. the third one made by pid 4242 ends in -4242-2.
    static std::atomic<int> serial{0};
    path_ = fs::temp_directory_path() /
            ("quelvor-cli-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // Clears whatever an earlier process with the same pid left under this name, so each test
    // starts from an empty folder.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir()
{
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string ScratchDir::write(const std::string& name, const std::string& bytes) const
{
    const fs::path p = path_ / name;
    // Makes every folder a nested name needs, so a name like "autor/a/Foto.png" works in a fresh
    // folder.
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

std::map<std::string, std::string> FilesUnder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // Folders and links are skipped; the map's sorted keys let two trees, contents included, be
    // compared with ==.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    return files;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, so "a\nb\n" and "a\nb" both give {"a","b"}, and an empty text
    // gives no lines at all.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

namespace {

// Runs a program (looked up on PATH when its name has no slash) with no shell between, its
// input empty and its output in files rather than pipes, so a program that writes much
// cannot block; standard error goes to `errPath`, or with the output when that is empty.
// Its exit status, or -1 when it did not exit normally; throws when it cannot start.
int spawnAndWait(const std::vector<std::string>& args, char* const* environment, const std::string& outPath,
                 const std::string& errPath)
{
    // A copy, because exec takes non-const char* and these strings must outlive the spawn.
    std::vector<std::string> argv = args;
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order; standard input is /dev/null, so a program that
    // reads it sees end of file at once.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard output is opened first, so duplicating it onto standard error puts both into the
    // same file, interleaved as written.
    if (errPath.empty())
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number rather than setting errno; any
    // nonzero result means there is no child to wait for.
    const int spawned = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environment);
    // Destroyed on both paths, before the throw below.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error(args[0] + ": cannot run it");

    int wstatus = 0;
    // A signal that arrives during the wait makes it fail with EINTR, and only that case is
    // retried.
    while (::waitpid(pid, &wstatus, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    // A child killed by a signal has no exit status, so it gives -1.
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

CliResult runCli(const std::vector<std::string>& args, char* const* environment)
{
    // The capture files live in a folder of their own, removed when this returns, after both files
    // have been read.
    const ScratchDir capture;
    const std::string outPath = (capture.path() / "stdout").string();
    const std::string errPath = (capture.path() / "stderr").string();
    // The built program's path becomes argv[0], ahead of the test's own arguments.
    std::vector<std::string> argv{QUELVOR_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    CliResult result;
    result.status = spawnAndWait(argv, environment, outPath, errPath);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

} // namespace

std::vector<std::string> Utf8Environment()
{
    std::vector<std::string> texts;
    // environ ends with a null pointer.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        // rfind at position 0 tests for a prefix, so LC_ALL, LC_CTYPE, LANG and LANGUAGE are all
        // dropped; "LANG=" needs its own check beside "LANGUAGE=" because of the "=".
        if (text.rfind("LC_", 0) != 0 && text.rfind("LANG=", 0) != 0 && text.rfind("LANGUAGE=", 0) != 0)
            texts.push_back(text);
    }
    // Added after every other locale variable has been dropped, so the child's locale rests on
    // this one variable.
    texts.push_back("LC_ALL=C.UTF-8");
    return texts;
}

CliResult RunCli(const std::vector<std::string>& args) { return RunCli(args, Utf8Environment()); }

CliResult RunCli(const std::vector<std::string>& args, const std::vector<std::string>& environment)
{
    // Copied so that data() gives writable char*; the texts outlive the run, since runCli returns
    // before this frame ends.
    std::vector<std::string> texts = environment;
    std::vector<char*> variables;
    for (std::string& text : texts)
        variables.push_back(text.data());
    variables.push_back(nullptr);
    return runCli(args, variables.data());
}

int RunProgram(const std::vector<std::string>& args, std::string& output)
{
    const ScratchDir capture;
    const std::string outPath = (capture.path() / "output").string();
    try {
        // The parent's own environment, with standard error merged into the one output file.
        const int status = spawnAndWait(args, environ, outPath, "");
        output = ReadFile(outPath);
        return status;
    } catch (const std::runtime_error& e) {
        output = e.what();
        return -1;
    }
}

TBoundedRun::TBoundedRun(const std::vector<std::string>& argv, const TRunLimits& limits) : seconds_(limits.seconds)
{
    // Everything the child needs is made before the fork: between fork and exec it may only
    // make system calls, as another thread of the test may hold the allocator's lock.
    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (std::string& a : args)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // capture_ is a member, so its folder outlives the constructor and Wait can read the files the
    // child writes there.
    const std::string outPath = (capture_.path() / "stdout").string();
    const std::string errPath = (capture_.path() / "stderr").string();
    gid_t group = 0;
    if (limits.user) {
        const passwd* entry = ::getpwuid(*limits.user);
        // When the uid has no password entry, its own number is used as the group.
        group = entry ? entry->pw_gid : static_cast<gid_t>(*limits.user);
    }
    // Built before the fork; soft and hard limits are equal, so the child cannot raise its limit
    // again.
    const rlimit memory{limits.addressSpace, limits.addressSpace};

    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::setpgid(0, 0);
        const int in = ::open(limits.input.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Any setup failure ends the child with 126 before exec; 127 below means exec itself
        // failed, so the status tells the two apart.
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(126);
        if (limits.addressSpace != 0 && ::setrlimit(RLIMIT_AS, &memory) != 0)
            ::_exit(126);
        // Order matters: the supplementary groups and the group are set while still privileged,
        // since after setuid they could no longer be changed.
        if (limits.user && (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(*limits.user) != 0))
            ::_exit(126);
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
    ::setpgid(pid_, pid_); // also from here, so that a kill of the group never misses it
}

TBoundedRun::~TBoundedRun()
{
    // Only a run never waited for is killed, group and pid both, and then reaped so no zombie is
    // left.
    if (!waited_) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        int wstatus = 0;
        while (::waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
        }
    }
}

CliResult TBoundedRun::Wait()
{
    CliResult result;
    if (waited_)
        throw std::logic_error("waited for twice");
    // Set before waiting, so a second call throws and the destructor leaves the child alone.
    waited_ = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds_);
    int wstatus = 0;
    for (;;) {
        // With WNOHANG this returns 0 while the child still runs, so the loop polls every 2 ms
        // until the deadline.
        const pid_t got = ::waitpid(pid_, &wstatus, WNOHANG);
        if (got == pid_)
            break;
        if (got < 0 && errno != EINTR)
            throw std::runtime_error("waitpid failed");
        // e.g. with seconds 60, the first poll after one minute kills the group and reaps the
        // child with a blocking wait.
        if (std::chrono::steady_clock::now() > deadline) {
            result.hung = true;
            ::kill(-pid_, SIGKILL);
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A hung run gets -1 even though it did end by SIGKILL; the files still hold whatever it wrote
    // before.
    result.status = !result.hung && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out = ReadFile(capture_.path() / "stdout");
    result.err = ReadFile(capture_.path() / "stderr");
    return result;
}

CliResult RunBounded(const std::vector<std::string>& argv, const TRunLimits& limits)
{
    TBoundedRun run(argv, limits);
    return run.Wait();
}

CliResult RunCliBounded(const std::vector<std::string>& args, const TRunLimits& limits)
{
    std::vector<std::string> argv{QUELVOR_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunBounded(argv, limits);
}

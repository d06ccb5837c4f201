// Running the built quelvor-cli from a test, and a scratch folder for the files it reads.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct CliResult {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
    bool hung = false; // killed for running past its time
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Every regular file below a folder, by its path relative to the folder, with its content.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& folder);

// The lines of a text, without their newlines; a last line without one counts too.
std::vector<std::string> LinesOf(const std::string& text);

// This process's environment ("NAME=value" texts) with the locale set to C.UTF-8 whatever the
// shell that ran the tests has, since the program prints names by the locale.
std::vector<std::string> Utf8Environment();

// Runs quelvor-cli with these arguments (no shell between), and waits for it. It gets
// Utf8Environment(), or exactly `environment` when one is given.
CliResult RunCli(const std::vector<std::string>& args);
CliResult RunCli(const std::vector<std::string>& args, const std::vector<std::string>& environment);

// Runs a program with these arguments (no shell), its output in `output`; its exit status, or
// -1 when it could not run or did not exit.
int RunProgram(const std::vector<std::string>& args, std::string& output);

// A folder of its own for one test, removed again at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes the bytes exactly as given and answers the file's path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// What a bounded run may take: a run that could block (on a pipe, on a file being changed)
// must end the test with a failure, never hold it forever.
struct TRunLimits {
    int seconds = 60;                // past this the run and its process group are killed
    std::optional<uid_t> user;       // run as this user, and its own group, rather than as us
    std::size_t addressSpace = 0;    // its memory limit (RLIMIT_AS) in bytes; 0 for none
    std::string input = "/dev/null"; // its standard input
};

// A program started in a process group of its own, its output in files, so that a test can
// watch it by its pid while it runs, and then wait for it within its time.
class TBoundedRun {
public:
    // `argv[0]` is the program's path; no shell between. Throws when it cannot start.
    TBoundedRun(const std::vector<std::string>& argv, const TRunLimits& limits);
    // Kills it and its group if it was never waited for.
    ~TBoundedRun();
    TBoundedRun(const TBoundedRun&) = delete;
    TBoundedRun& operator=(const TBoundedRun&) = delete;

    pid_t Pid() const { return pid_; }
    // Waits until it ends or its time is up; then it is killed with its group, and hung. Once.
    CliResult Wait();

private:
    ScratchDir capture_;
    pid_t pid_ = -1;
    int seconds_ = 0;
    bool waited_ = false;
};

// quelvor-cli with these arguments, and any program, run within their limits.
CliResult RunCliBounded(const std::vector<std::string>& args, const TRunLimits& limits = {});
CliResult RunBounded(const std::vector<std::string>& argv, const TRunLimits& limits = {});

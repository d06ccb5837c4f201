// Running the built quelvor-cli from a test, and a scratch folder for the files it reads.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct CliResult {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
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

// Running Python's http.server on a folder and reading back what it served, and unzipping.

#include "staticserver.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "devtools.h"
#include "tempfolder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Starts `args` with no input and its output and errors in these files (one file when they are
// the same); its pid, or -1.
pid_t spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
            char* const* environment, std::string& failure)
{
    // The arguments are copied so that each has a writable buffer, since posix_spawnp takes char*
    // pointers; the pointer list ends with the nullptr that argv needs.
    std::vector<std::string> argv = args;
    std::vector<char*> cargv;
    for (std::string& arg : argv)
        cargv.push_back(arg.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // File actions run in the child in the order they were added. When both streams share one
    // file, stdout is opened first and the dup2 below then points stderr at that same descriptor,
    // instead of opening and truncating the file a second time.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err == out)
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // posix_spawnp looks cargv[0] up in PATH and returns an error number of its own rather than
    // setting errno, hence strerror(spawned).
    const int spawned = ::posix_spawnp(&pid, cargv[0], &files, nullptr, cargv.data(), environment);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        failure = args[0] + " could not be started: " + std::strerror(spawned);
        return -1;
    }
    return pid;
}

// Only a complete %XX is decoded, with hex digits in either case; any other '%' is kept, so
// "a%20b" gives "a b" while "50%" and "%zz" stay unchanged.
std::string percentDecoded(const std::string& text)
{
    const auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

TStaticServer::TStaticServer(const fs::path& root, const fs::path& scratch)
    : out_(scratch / "server.out"), log_(scratch / "server.log")
{
    // Port 0: the system picks a free one, which the server prints as it starts listening.
    pid_ = spawn({"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", root.string()}, out_,
                 log_, environ, failure_);
    if (pid_ < 0) {
        failure_ += " (the test serves the package with Python's http.server: apt-get install python3)";
        return;
    }
    const std::string marker = "Serving HTTP on 127.0.0.1 port ";
    const auto deadline = TClock::now() + std::chrono::seconds(30);
    // Polls every 50 ms for up to 30 s, reading the whole output file again on each pass, so a
    // marker written between passes is found on the next one.
    while (TClock::now() < deadline) {
        const std::string out = ReadTestFile(out_);
        if (const std::size_t at = out.find(marker); at != std::string::npos) {
            // The digits right after the marker are the port; a result of 0, when no digits are
            // there yet, keeps the loop waiting.
            port_ = std::atoi(out.c_str() + at + marker.size());
            if (port_ > 0)
                return;
        }
        int status = 0;
        // A child that has already been reaped is marked with pid_ -1, so that Stop neither
        // signals nor waits for it.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            failure_ = "the static server ended at once:\n" + ReadTestFile(out_) + ReadTestFile(log_);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Stop ends the server that never listened; port_ stays 0, so Started() reports false.
    failure_ = "the static server did not start listening within 30 s:\n" + ReadTestFile(out_) + ReadTestFile(log_);
    Stop();
}

TStaticServer::~TStaticServer() { Stop(); }

void TStaticServer::Stop()
{
    // This also lets Stop run twice, as when the destructor follows an explicit Stop.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = TClock::now() + std::chrono::seconds(5);
    pid_t done = 0;
    // The server has up to 5 s, checked every 20 ms, to end on SIGTERM. Only one still running
    // after that gets SIGKILL and a blocking wait, so the child is always reaped.
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && TClock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

std::string TStaticServer::Address(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

// Each request is a line such as
//   127.0.0.1 - - [17/Dec/2026 03:42:51] "GET /ruffle/ruffle.js HTTP/1.1" 200 -
std::set<std::string> TStaticServer::Served() const
{
    std::set<std::string> paths;
    std::istringstream lines(ReadTestFile(log_));
    // For the sample line above, `from` lies just after "GET " and `to` at " HTTP/", giving
    // "/ruffle/ruffle.js". The three characters after the closing quote and space must be 200, so
    // 304 or 404 lines are skipped. The leading slash stays, any query is cut off, and the set
    // merges repeated requests.
    for (std::string line; std::getline(lines, line);) {
        const std::size_t get = line.find("\"GET ");
        if (get == std::string::npos)
            continue;
        const std::size_t from = get + 5;
        const std::size_t to = line.find(" HTTP/", from);
        const std::size_t quote = to == std::string::npos ? std::string::npos : line.find("\" ", to);
        if (quote == std::string::npos || line.compare(quote + 2, 3, "200") != 0)
            continue;
        std::string path = line.substr(from, to - from);
        path = path.substr(0, path.find('?'));
        paths.insert(percentDecoded(path));
    }
    return paths;
}

std::string TStaticServer::Log() const
{
    const std::string log = ReadTestFile(log_);
    // An empty log reads "(nothing)", so a failure message never ends blank.
    return log.empty() ? "(nothing)\n" : log;
}

// Every other byte becomes '%' and two uppercase hex digits of its unsigned value: a space gives
// %20, and a two-byte UTF-8 letter gives two escapes. Slashes are kept, so a whole relative path
// can be encoded at once.
std::string PercentEncoded(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || std::strchr("-._~/", c)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        }
    }
    return out;
}

std::string Unzip(const fs::path& package, const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return "cannot make " + folder.string() + ": " + ec.message();
    // unzip's output and errors share one log beside the folder, named after it, which is read
    // back only on failure.
    const fs::path output = folder.string() + ".unzip.log";
    std::string failure;
    const pid_t pid =
        spawn({"unzip", "-q", "-o", package.string(), "-d", folder.string()}, output, output, environ, failure);
    if (pid < 0)
        return failure + " (the test unpacks with Info-ZIP's unzip: apt-get install unzip)";
    int status = 0;
    // A wait that a signal cuts short is retried; any other waitpid failure returns its own
    // message.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return "unzip: waitpid failed";
    // Success needs a normal exit with status 0; a signal or a nonzero status returns the log.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "unzip failed on " + package.string() + ":\n" + ReadTestFile(output);
    return {};
}

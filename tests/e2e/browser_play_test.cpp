// The sample game, built with the stand-in engine, played in headless Chromium through the
// preview server: the player takes over the page's Flash object, and the engine asks the
// server for both XML files named in the page.
//
// The browser is driven over its DevTools pipe and watched in real time until the page and the
// server show the game running: virtual time (--virtual-time-budget) ran out before the engine's
// first frame now and then, with the engine fetched but neither file it loads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gamecreation.h"
#include "playerfiles.h"
#include "previewserver.h"
#include "scans.h"
#include "tempfolder.h"
#include "xmlparser.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kSample = QUELVOR_EXAMPLES_DIR "/mostra/";

// QUELVOR_BROWSER, or Debian's Chromium.
std::string findBrowser()
{
    if (const char* chosen = std::getenv("QUELVOR_BROWSER"); chosen != nullptr && *chosen != '\0')
        return chosen;
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser", "/usr/bin/google-chrome"})
        if (::access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

using TClock = std::chrono::steady_clock;

// `text` as a JSON string literal.
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char* const kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xf];
            out += kHex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The string value of the first `"field":"..."` in `message`; empty when there is none. The
// values read here (target and session ids) hold no escapes.
std::string stringField(const std::string& message, const std::string& field)
{
    const std::string key = "\"" + field + "\":\"";
    const std::size_t at = message.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + key.size();
    const std::size_t to = message.find('"', from);
    return to == std::string::npos ? std::string() : message.substr(from, to - from);
}

// A pipe whose ends are above the descriptors the child is given (3 and 4), so that placing
// one end there never overwrites the other; both ends close on exec unless placed.
bool highPipe(int ends[2])
{
    int raw[2];
    if (::pipe(raw) != 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        ends[i] = ::fcntl(raw[i], F_DUPFD_CLOEXEC, 10);
        ::close(raw[i]);
    }
    return ends[0] >= 0 && ends[1] >= 0;
}

// Headless Chromium driven over --remote-debugging-pipe: DevTools commands in, answers and
// events out, each a JSON text ended by a NUL byte.
class TDevToolsBrowser {
public:
    TDevToolsBrowser(const std::string& browser, const fs::path& scratch)
        : logFile_(scratch / "browser.log")
    {
        const fs::path profile = scratch / "profile";
        fs::create_directories(profile);
        std::vector<std::string> args{browser,
                                      "--headless",
                                      "--no-sandbox", // the tests run as root
                                      "--disable-gpu",
                                      "--disable-quic",
                                      "--no-first-run",
                                      // The machine has no network: nothing may be fetched but the game.
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--user-data-dir=" + profile.string(),
                                      "--window-size=800,600",
                                      "--remote-debugging-pipe",
                                      "about:blank"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        int commands[2] = {-1, -1}; // we write, the browser reads on 3
        int answers[2] = {-1, -1};  // the browser writes on 4, we read
        if (!highPipe(commands) || !highPipe(answers)) {
            for (int fd : {commands[0], commands[1], answers[0], answers[1]})
                if (fd >= 0)
                    ::close(fd);
            failure_ = "no pipe for the browser";
            return;
        }
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, commands[0], 3);
        posix_spawn_file_actions_adddup2(&files, answers[1], 4);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP); // its helpers go with it
        const int spawned = ::posix_spawn(&pid_, browser.c_str(), &files, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
        ::close(commands[0]);
        ::close(answers[1]);
        toBrowser_ = commands[1];
        fromBrowser_ = answers[0];
        if (spawned != 0) {
            pid_ = -1;
            failure_ = "the browser could not be started: " + std::string(std::strerror(spawned));
        }
    }

    ~TDevToolsBrowser() { Close(); }
    TDevToolsBrowser(const TDevToolsBrowser&) = delete;
    TDevToolsBrowser& operator=(const TDevToolsBrowser&) = delete;

    bool Started() const { return pid_ > 0; }
    // Why the last command got no answer, or why the browser did not start.
    const std::string& Failure() const { return failure_; }

    // Sends `method` with `params` (a JSON object), in `session` unless empty, and returns the
    // answer as received; empty when none came within `wait` (see Failure). Events are skipped.
    std::string Call(const std::string& method, const std::string& params = "{}", const std::string& session = {},
                     std::chrono::milliseconds wait = std::chrono::seconds(20))
    {
        if (!Started())
            return {};
        const int id = ++lastId_;
        std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + jsonString(method) +
                              ",\"params\":" + params;
        if (!session.empty())
            message += ",\"sessionId\":" + jsonString(session);
        message += '}';
        message += '\0';
        for (std::size_t sent = 0; sent < message.size();) {
            const ssize_t n = ::write(toBrowser_, message.data() + sent, message.size() - sent);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure_ = method + ": the browser closed its pipe";
                return {};
            }
            sent += static_cast<std::size_t>(n);
        }
        // Chromium writes an answer's id first; events start with their method.
        const std::string prefix = "{\"id\":" + std::to_string(id);
        const auto deadline = TClock::now() + wait;
        for (;;) {
            for (std::size_t end; (end = buffer_.find('\0')) != std::string::npos;) {
                std::string received = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (received.compare(0, prefix.size(), prefix) == 0 && received.size() > prefix.size() &&
                    (received[prefix.size()] == ',' || received[prefix.size()] == '}'))
                    return received;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
            if (left.count() <= 0) {
                failure_ = method + ": no answer in time";
                return {};
            }
            pollfd watch{fromBrowser_, POLLIN, 0};
            const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                continue; // the deadline check above ends it
            char chunk[65536];
            const ssize_t n = ::read(fromBrowser_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure_ = method + ": the browser closed its pipe";
                return {};
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Asks the browser to close, gives it a few seconds, then ends whatever is left of its
    // process group and reaps it.
    void Close()
    {
        if (pid_ > 0) {
            Call("Browser.close", "{}", {}, std::chrono::seconds(5));
            int status = 0;
            const auto deadline = TClock::now() + std::chrono::seconds(10);
            pid_t done = 0;
            while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && TClock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::kill(-pid_, SIGKILL); // any helper process left behind, or the browser itself
            if (done == 0)
                ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        for (int* fd : {&toBrowser_, &fromBrowser_})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

    std::string Log() const { return ReadTestFile(logFile_); }

private:
    fs::path logFile_;
    pid_t pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    int lastId_ = 0;
    std::string buffer_;
    std::string failure_;
};

// A write to the browser's pipe after it has gone must fail, not end the test program.
class TIgnoreSigpipe {
public:
    TIgnoreSigpipe() { previous_ = ::signal(SIGPIPE, SIG_IGN); }
    ~TIgnoreSigpipe() { ::signal(SIGPIPE, previous_); }
    TIgnoreSigpipe(const TIgnoreSigpipe&) = delete;
    TIgnoreSigpipe& operator=(const TIgnoreSigpipe&) = delete;

private:
    void (*previous_)(int) = SIG_DFL;
};

void collect(const std::string& file, bool questions, TMediaList& list)
{
    TXMLDoc doc;
    doc.LoadFromFile(file);
    const std::string folder = ExtractFilePath(file, TPathRules::Native());
    if (questions)
        ScanQuestions(doc.Nodes().Items(0), folder, list);
    else
        ScanBoard(doc.Nodes().Items(0), folder, list);
}

// What the server answered with 200, by path.
std::set<std::string> servedPaths(const TPreviewServer& server)
{
    std::set<std::string> paths;
    for (const TPreviewRequest& request : server.Requests())
        if (request.method == "GET" && request.status == 200)
            paths.insert(request.path);
    return paths;
}

const std::vector<std::string> kWantedPaths{"/xogo.html", "/ruffle/ruffle.js", "/vetrolo.swf",
                                            "/xogopreg/preguntas.xml", "/xogotaboleiro/taboleiro.xml"};

// The wanted paths (and the player's WebAssembly) the server has not answered with 200.
std::vector<std::string> unservedPaths(const TPreviewServer& server)
{
    const std::set<std::string> served = servedPaths(server);
    std::vector<std::string> missing;
    for (const std::string& wanted : kWantedPaths)
        if (served.count(wanted) == 0)
            missing.push_back(wanted);
    bool wasm = false;
    for (const std::string& path : served)
        wasm = wasm || (path.rfind("/ruffle/", 0) == 0 && fs::path(path).extension() == ".wasm");
    if (!wasm)
        missing.push_back("/ruffle/*.wasm");
    return missing;
}

std::string requestsSeen(const TPreviewServer& server)
{
    std::string seen;
    for (const TPreviewRequest& request : server.Requests())
        seen += request.method + " " + request.path + " " + std::to_string(request.status) + "\n";
    return seen.empty() ? "(nothing)\n" : seen;
}

// Real time for the page to load the player and for the engine to load its files: seconds
// when the machine is idle, far more when it is loaded.
constexpr std::chrono::seconds kPlayDeadline{90};

// True in the page once the player has put its element in place of the Flash object.
const char* const kPlayerTookOver = "!!document.querySelector('ruffle-object') && !document.querySelector('object')";

struct TPlayCase {
    const char* name;
    bool publishedWithPlayer; // the game carries the player; else the server adds it
};

void PrintTo(const TPlayCase& c, std::ostream* os) { *os << c.name; }

class BrowserPlay : public ::testing::TestWithParam<TPlayCase> {};

} // namespace

TEST_P(BrowserPlay, ThePlayerRunsTheEngineAndTheEngineLoadsBothFiles)
{
    const std::string browser = findBrowser();
    if (browser.empty())
        GTEST_SKIP() << "no browser to play the game in: install Debian's chromium (scripts/install-deps.sh does), "
                        "or name one in QUELVOR_BROWSER";

    TTempFolder root;
    const fs::path dest = root.path() / "destino";
    fs::create_directory(dest);
    TGameInputs inputs;
    inputs.questionsFile = kSample + "preguntas.xml";
    inputs.boardFile = kSample + "taboleiro.xml";
    inputs.engine = "vetrolo.swf";
    inputs.gameName = "xogo.html";
    inputs.destination = dest.string();
    inputs.colour = 0x336699;
    inputs.programDir = QUELVOR_PROGRAM_DIR;
    if (GetParam().publishedWithPlayer)
        inputs.playerFolder = QUELVOR_PLAYER_DIR;
    collect(inputs.questionsFile, true, inputs.questionsMedia);
    collect(inputs.boardFile, false, inputs.boardMedia);
    TGameReport report;
    CreateGame(inputs, report);
    ASSERT_TRUE(report.failed.empty() && report.missing.empty() && report.missingInputs.empty());
    const std::string pageOnDisk = ReadTestFile(dest / "xogo.html");

    // Without a player folder the server takes /ruffle/ from the game itself; it still adds the
    // player's settings (autoplay) to the page, so this shows that the game's own copy of the
    // player plays it, not what a plain web host would show.
    TPreviewServer server(dest.string(), GetParam().publishedWithPlayer ? "" : QUELVOR_PLAYER_DIR);
    server.Start();

    TIgnoreSigpipe ignoreSigpipe;
    TDevToolsBrowser chromium(browser, root.path());
    ASSERT_TRUE(chromium.Started()) << chromium.Failure();
    const std::string target =
        stringField(chromium.Call("Target.createTarget", R"({"url":"about:blank"})"), "targetId");
    ASSERT_FALSE(target.empty()) << "no page to play in: " << chromium.Failure() << "\n" << chromium.Log();
    const std::string attach = "{\"targetId\":" + jsonString(target) + ",\"flatten\":true}";
    const std::string session = stringField(chromium.Call("Target.attachToTarget", attach), "sessionId");
    ASSERT_FALSE(session.empty()) << "could not attach to the page: " << chromium.Failure() << "\n" << chromium.Log();
    const std::string navigated =
        chromium.Call("Page.navigate", "{\"url\":" + jsonString(server.Address("xogo.html")) + "}", session);
    ASSERT_FALSE(navigated.empty()) << chromium.Failure() << "\n" << chromium.Log();
    ASSERT_EQ(navigated.find("\"errorText\""), std::string::npos) << navigated;

    // Until the page shows the player and the server has answered every file the game needs.
    // An evaluation may fail while the page is being replaced; the next one is tried anyway.
    const std::string check = "{\"expression\":" + jsonString(kPlayerTookOver) + ",\"returnByValue\":true}";
    const auto deadline = TClock::now() + kPlayDeadline;
    std::string lastCheck;
    bool tookOver = false;
    std::vector<std::string> missing = unservedPaths(server);
    while (TClock::now() < deadline && !(tookOver && missing.empty())) {
        if (!tookOver) {
            lastCheck = chromium.Call("Runtime.evaluate", check, session, std::chrono::seconds(10));
            if (lastCheck.empty())
                lastCheck = "(" + chromium.Failure() + ")";
            tookOver = lastCheck.find("\"value\":true") != std::string::npos &&
                       lastCheck.find("\"exceptionDetails\"") == std::string::npos &&
                       lastCheck.find("\"error\"") == std::string::npos;
        }
        missing = unservedPaths(server);
        if (!(tookOver && missing.empty()))
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const std::string seen = requestsSeen(server);
    chromium.Close();
    server.Stop();

    std::string missingText;
    for (const std::string& path : missing)
        missingText += " " + path;
    EXPECT_TRUE(tookOver) << "the player did not take over the object within " << kPlayDeadline.count()
                          << " s; the last check gave:\n"
                          << lastCheck << "\nthe server saw:\n" << seen << "browser log:\n" << chromium.Log();
    EXPECT_TRUE(missing.empty()) << "not fetched within " << kPlayDeadline.count() << " s:" << missingText
                                 << "\nthe server saw:\n" << seen << "the last check gave:\n" << lastCheck
                                 << "\nbrowser log:\n" << chromium.Log();
    EXPECT_EQ(ReadTestFile(dest / "xogo.html"), pageOnDisk) << "serving never changes the page on disk";
}

INSTANTIATE_TEST_SUITE_P(Games, BrowserPlay,
                         ::testing::Values(TPlayCase{"AddedByTheServer", false}, TPlayCase{"PublishedWithThePlayer", true}),
                         [](const ::testing::TestParamInfo<TPlayCase>& info) { return std::string(info.param.name); });

// The sample game, built with the stand-in engine, played in headless Chromium through the
// preview server: the player takes over the page's Flash object, and the engine asks the
// server for both XML files named in the page.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

struct TBrowserRun {
    bool exited = false;
    int status = -1;
    std::string dom;
    std::string log;
};

// Loads `address` and dumps the page's DOM once the page has had 15 seconds of (virtual)
// time: enough for the player to load and run the engine's first frame.
TBrowserRun runBrowser(const std::string& browser, const std::string& address, const fs::path& scratch)
{
    const fs::path profile = scratch / "profile";
    const fs::path domFile = scratch / "dom.html";
    const fs::path logFile = scratch / "browser.log";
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
                                  "--virtual-time-budget=15000",
                                  "--dump-dom",
                                  address};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, domFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP); // its helpers go with it
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, browser.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);

    TBrowserRun run;
    if (spawned != 0)
        return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.log = ReadTestFile(logFile);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(-pid, SIGKILL); // any helper process left behind
    run.exited = WIFEXITED(status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.dom = ReadTestFile(domFile);
    run.log = ReadTestFile(logFile);
    return run;
}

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

    // A game published with the player is served as a web host would, with nothing added
    // from beside the program; the other gets the player from the server.
    TPreviewServer server(dest.string(), GetParam().publishedWithPlayer ? "" : QUELVOR_PLAYER_DIR);
    server.Start();
    const TBrowserRun run = runBrowser(browser, server.Address("xogo.html"), root.path());
    server.Stop();

    ASSERT_TRUE(run.exited) << "the browser did not finish in time\n" << run.log;
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.dom.find("<ruffle-object"), std::string::npos) << "the player did not take over the object\n" << run.dom;
    EXPECT_EQ(run.dom.find("<object"), std::string::npos) << run.dom;

    const std::set<std::string> served = servedPaths(server);
    std::string seen;
    for (const TPreviewRequest& request : server.Requests())
        seen += request.method + " " + request.path + " " + std::to_string(request.status) + "\n";
    for (const char* wanted : {"/xogo.html", "/ruffle/ruffle.js", "/vetrolo.swf", "/xogopreg/preguntas.xml",
                               "/xogotaboleiro/taboleiro.xml"})
        EXPECT_EQ(served.count(wanted), 1u) << wanted << " was not fetched; the server saw:\n" << seen;
    bool wasm = false;
    for (const std::string& path : served)
        wasm = wasm || (path.rfind("/ruffle/", 0) == 0 && fs::path(path).extension() == ".wasm");
    EXPECT_TRUE(wasm) << "the player's WebAssembly was not fetched; the server saw:\n" << seen;
    EXPECT_EQ(ReadTestFile(dest / "xogo.html"), pageOnDisk) << "serving never changes the page on disk";
}

INSTANTIATE_TEST_SUITE_P(Games, BrowserPlay,
                         ::testing::Values(TPlayCase{"AddedByTheServer", false}, TPlayCase{"PublishedWithThePlayer", true}),
                         [](const ::testing::TestParamInfo<TPlayCase>& info) { return std::string(info.param.name); });

// The sample game played in headless Chromium through the preview server.
//
// The game is built with the stand-in engine; the player takes over the page's Flash
// object, and the engine asks the server for both XML files named in the page.
//
// The browser is driven over its DevTools pipe and watched in real time until the page and the
// server show the game running: virtual time (--virtual-time-budget) ran out before the engine's
// first frame now and then, with the engine fetched but neither file it loads.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devtools.h"
#include "playerfiles.h"
#include "previewserver.h"
#include "samplegame.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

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
    const std::string browser = FindBrowser();
    ASSERT_FALSE(browser.empty()) << "no browser to play the game in: install Debian's chromium "
                                     "(scripts/install-deps.sh does), or name one in QUELVOR_BROWSER";

    TTempFolder root;
    const fs::path dest = root.path() / "destino";
    fs::create_directory(dest);
    TGameInputs inputs = SampleGameInputs(dest.string());
    inputs.gameName = "xogo.html";
    inputs.colour = 0x336699;
    if (GetParam().publishedWithPlayer)
        inputs.playerFolder = QUELVOR_PLAYER_DIR;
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
        StringField(chromium.Call("Target.createTarget", R"({"url":"about:blank"})"), "targetId");
    ASSERT_FALSE(target.empty()) << "no page to play in: " << chromium.Failure() << "\n" << chromium.Log();
    const std::string attach = "{\"targetId\":" + JsonString(target) + ",\"flatten\":true}";
    const std::string session = StringField(chromium.Call("Target.attachToTarget", attach), "sessionId");
    ASSERT_FALSE(session.empty()) << "could not attach to the page: " << chromium.Failure() << "\n" << chromium.Log();
    const std::string navigated =
        chromium.Call("Page.navigate", "{\"url\":" + JsonString(server.Address("xogo.html")) + "}", session);
    ASSERT_FALSE(navigated.empty()) << chromium.Failure() << "\n" << chromium.Log();
    ASSERT_EQ(navigated.find("\"errorText\""), std::string::npos) << navigated;

    // Until the page shows the player and the server has answered every file the game needs.
    // An evaluation may fail while the page is being replaced; the next one is tried anyway.
    const std::string check = "{\"expression\":" + JsonString(kPlayerTookOver) + ",\"returnByValue\":true}";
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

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
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devtools.h"
#include "playerfiles.h"
#include "previewserver.h"
#include "samplegame.h"
#include "soundimport.h"
#include "tempfolder.h"
#include "testsounds.h"
#include "testspeech.h"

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

namespace {

// Runs the built quelvor-cli; its exit status, with what it printed in `output`.
int runCli(const std::vector<std::string>& args, std::string& output)
{
    std::vector<std::string> argv{std::string(QUELVOR_PROGRAM_DIR) + "/quelvor-cli"};
    argv.insert(argv.end(), args.begin(), args.end());
    try {
        RunTestTool(argv, &output);
        return 0;
    } catch (const std::runtime_error& e) {
        output = e.what();
        return 1;
    }
}

} // namespace

// A game whose sounds a teacher brought in from a phone and a recorder and recorded in the
// editor: built complete, and every sound fetched and decoded by the browser playing it.
TEST(BrowserPlaySounds, EverySoundBroughtInIsServedAndDecodedByTheBrowser)
{
    const std::string browser = FindBrowser();
    ASSERT_FALSE(browser.empty()) << "no browser to play the game in: install Debian's chromium "
                                     "(scripts/install-deps.sh does), or name one in QUELVOR_BROWSER";
    TTempFolder root;
    const fs::path author = root.path() / "autora";
    const fs::path media = author / "media";
    fs::create_directories(media);
    const TSpeech speech = MakeSpeech(root.path(), "voz.wav", "Que animal é este?", 1.0, 1.0);
    ASSERT_TRUE(speech.failure.empty()) << speech.failure;
    std::string said;
    const std::string m4a = (root.path() / "Nota de voz.m4a").string();
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-i", speech.path, "-ar", "48000", "-ac", "2", "-c:a", "aac", m4a}, said)) << said;
    ASSERT_EQ(runCli({"import", m4a, speech.path, "--into", media.string()}, said), 0) << said;

    // A recording as the microphone hands it over: espeak-ng's voice as raw PCM.
    const std::string raw = (root.path() / "ben.raw").string();
    ASSERT_TRUE(RunTool({"sox", speech.path, "-r", "48000", "-c", "1", "-b", "16", "-e", "signed", "-t", "raw", raw}, said)) << said;
    const std::string bytes = ReadTestFile(raw);
    TPCM pcm{48000, 1, std::vector<std::int16_t>(bytes.size() / 2)};
    std::copy_n(bytes.data(), pcm.samples.size() * 2, reinterpret_cast<char*>(pcm.samples.data()));
    const TSoundImport kept = KeepRecording(pcm, media.string(), "ben");
    ASSERT_EQ(kept.outcome, TSoundOutcome::Written) << int(kept.refusal);

    const std::string sample = QUELVOR_EXAMPLES_DIR "/mostra/";
    fs::copy_file(sample + "media/castelo.png", media / "castelo.png");
    const std::vector<std::string> sounds{"nota de voz.mp3", "voz.mp3", "ben.mp3"};
    WriteTestFile(author / "preguntas.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<xogo nome=\"Voces\">\n"
                                            "  <intro son=\"media/nota de voz.mp3\"/>\n"
                                            "  <ben son=\"media/ben.mp3\"/>\n"
                                            "  <mal son=\"media/voz.mp3\"/>\n"
                                            "  <preguntas>\n"
                                            "    <pregunta>\n"
                                            "      <imaxe>media/castelo.png</imaxe>\n"
                                            "      <son>media/voz.mp3</son>\n"
                                            "      <ben son=\"media/ben.mp3\"/>\n"
                                            "      <mal son=\"media/nota de voz.mp3\"/>\n"
                                            "    </pregunta>\n"
                                            "  </preguntas>\n"
                                            "</xogo>\n");
    const fs::path dest = root.path() / "destino";
    fs::create_directory(dest);
    ASSERT_EQ(runCli({"build", "--questions", (author / "preguntas.xml").string(), "--board", sample + "taboleiro.xml",
                      "--dest", dest.string(), "--name", "xogo", "--with-player"},
                     said),
              0)
        << "the game is not complete:\n" << said;
    std::string page;
    for (const auto& entry : fs::directory_iterator(dest))
        if (entry.path().extension() == ".html")
            page = entry.path().filename().string();
    ASSERT_FALSE(page.empty());
    // Where the build put the sounds, relative to the game folder.
    std::map<std::string, std::string> served;
    for (const auto& entry : fs::recursive_directory_iterator(dest))
        for (const std::string& sound : sounds)
            if (entry.path().filename() == sound)
                served[sound] = fs::relative(entry.path(), dest).generic_string();
    ASSERT_EQ(served.size(), sounds.size()) << "the build left out a sound";

    TPreviewServer server(dest.string(), "");
    server.Start();
    TIgnoreSigpipe ignoreSigpipe;
    TDevToolsBrowser chromium(browser, root.path());
    ASSERT_TRUE(chromium.Started()) << chromium.Failure();
    const std::string session = chromium.NewPage();
    ASSERT_FALSE(session.empty()) << chromium.Failure() << "\n" << chromium.Log();
    const std::string navigated = chromium.Navigate(session, server.Address(page));
    ASSERT_TRUE(navigated.empty()) << navigated << "\n" << chromium.Log();
    const auto deadline = TClock::now() + kPlayDeadline;
    bool tookOver = false;
    while (!tookOver && TClock::now() < deadline) {
        tookOver = chromium.Evaluate(session, kPlayerTookOver) == "true";
        if (!tookOver)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(tookOver) << "the player did not take over within " << kPlayDeadline.count() << " s\n" << chromium.Log();

    // The page fetches each sound from the game's server as the engine asks for it, and the
    // browser's own decoder makes sound of it: "name rate channels seconds" for each.
    std::string list;
    for (const auto& [sound, path] : served)
        list += (list.empty() ? "" : ",") + JsonString(path);
    const std::string script =
        "Promise.all([" + list + "].map(p => fetch(encodeURI(p)).then(r => { if (!r.ok) throw new Error(p + ' ' + r.status);"
        " return r.arrayBuffer(); }).then(b => new OfflineAudioContext(1, 1, 44100).decodeAudioData(b))"
        ".then(a => p + ' ' + a.duration.toFixed(2) + ' ' + (() => { const d = a.getChannelData(0); let m = 0;"
        " for (const x of d) m = Math.max(m, Math.abs(x)); return m.toFixed(2); })()))).then(x => x.join('|'))";
    const std::string answer = chromium.Call(
        "Runtime.evaluate", "{\"expression\":" + JsonString(script) + ",\"returnByValue\":true,\"awaitPromise\":true}",
        session, std::chrono::seconds(30));
    const std::vector<TPreviewRequest> requests = server.Requests();
    chromium.Close();
    server.Stop();
    ASSERT_EQ(answer.find("exceptionDetails"), std::string::npos) << answer;
    RecordProperty("decoded", answer);
    for (const auto& [sound, path] : served) {
        SCOPED_TRACE(sound);
        const std::size_t at = answer.find(path + " ");
        ASSERT_NE(at, std::string::npos) << answer;
        double seconds = 0, peak = 0;
        ASSERT_EQ(std::sscanf(answer.c_str() + at + path.size(), " %lf %lf", &seconds, &peak), 2) << answer;
        EXPECT_GT(seconds, 0.5) << answer;
        EXPECT_GT(peak, 0.05) << "the browser decoded silence: " << answer;
        bool fetched = false;
        for (const TPreviewRequest& request : requests)
            fetched = fetched || (request.method == "GET" && request.status == 200 && request.path == "/" + path);
        EXPECT_TRUE(fetched) << "the server never answered /" << path;
    }
}

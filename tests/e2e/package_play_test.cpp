// The published packages played as they will be: in a classroom, on a web host, as a file.
//
// The sample game, named "Árbores do monte", is published as a SCORM package and as a zip,
// unpacked by Info-ZIP's unzip, served by a plain static server (no page rewritten, no
// player settings added) and played in headless Chromium.
//
// - In a classroom: a host page of ours plays the classroom's part with the real SCORM 1.2
//   runtime (scorm-again), launches the package's page in a frame at the manifest's href, and
//   logs every call the content makes. The runtime must see the session begin, and, when the
//   frame is left, end once: time, "completed", commit and finish.
// - On a web host: the zip's folder served alone plays, and so does the SCORM package's page
//   in a frame with no runtime around it, where our script must do nothing and throw nothing.
// - Opened as a file: the page says in Galician why it cannot play there, and no player shows.
//
// As in the preview's test, each wait is in real time against a deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devtools.h"
#include "publish.h"
#include "samplegame.h"
#include "staticserver.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

// "Árbores do monte": a name beyond ASCII and with blanks, in every address the game asks for.
const std::string kGameName = "\xC3\x81rbores do monte";
const std::string kPage = kGameName + ".html";

// Real time for the player to start and the engine to load its files: seconds when the machine
// is idle, far more when it is loaded.
constexpr std::chrono::seconds kPlayDeadline{90};
// Real time for the frame, once left, to end the session.
constexpr std::chrono::seconds kLeaveDeadline{30};

// Every frame of the page, from its first script on, reports the errors it throws to the top
// window (where the test reads them), so a frame's errors outlive the frame.
const char* const kErrorTrap = R"js((() => {
  let sink = window;
  try { if (window.top.document) sink = window.top; } catch (e) {}
  if (!sink.quelvorErrors) sink.quelvorErrors = [];
  const errors = sink.quelvorErrors;
  window.addEventListener("error", e => errors.push(location.href + ": " + e.message + " (" + e.filename + ":" + e.lineno + ")"));
  window.addEventListener("unhandledrejection", e => errors.push(location.href + ": unhandled rejection: " + e.reason));
})())js";

// What the pages threw; never empty when the trap is missing, so that an empty answer means none.
const char* const kErrors =
    "Array.isArray(window.quelvorErrors) ? window.quelvorErrors.join('\\n') : 'no error trap in the page'";

// The sample game built into `root`/destino, published as `kind`, and unpacked into `into`;
// empty on success, else what went wrong.
std::string publishAndUnpack(const fs::path& root, TPackageKind kind, const fs::path& into,
                             const std::string& game = kGameName)
{
    const fs::path dest = root / "destino";
    if (!fs::is_directory(dest)) {
        fs::create_directory(dest);
        TGameInputs inputs = SampleGameInputs(dest.string());
        inputs.gameName = game;
        TGameReport made;
        CreateGame(inputs, made);
        if (!made.failed.empty() || !made.missing.empty() || !made.missingInputs.empty())
            return "the sample game was not built whole";
    }
    TPublishInputs inputs;
    inputs.gameFolder = dest.string();
    inputs.page = game + ".html";
    inputs.kind = kind;
    inputs.packageFile = (root / (kind == TPackageKind::Scorm ? "scorm.zip" : "web.zip")).string();
    inputs.playerFolder = QUELVOR_PLAYER_DIR;
    inputs.scormFolder = QUELVOR_SCORM_DIR;
    TPublishReport report;
    try {
        Publish(inputs, report);
    } catch (const EPublishError& e) {
        return std::string("publishing failed: ") + e.what();
    }
    if (!PublishComplete(report))
        return "the package is incomplete";
    return Unzip(inputs.packageFile, into);
}

// What the game needs from the server below `folder` ("/" or "/NAME/") and it has not answered
// with 200: the page, the player and its WebAssembly, the engine and both XML files.
std::vector<std::string> unserved(const TStaticServer& server, const std::string& folder,
                                  const std::vector<std::string>& more = {}, const std::string& game = kGameName)
{
    std::vector<std::string> wanted{game + ".html", "ruffle/ruffle.js", "vetrolo.swf", game + "preg/preguntas.xml",
                                    game + "taboleiro/taboleiro.xml"};
    wanted.insert(wanted.end(), more.begin(), more.end());
    const std::set<std::string> served = server.Served();
    std::vector<std::string> missing;
    for (const std::string& path : wanted)
        if (served.count(folder + path) == 0)
            missing.push_back(folder + path);
    bool wasm = false;
    for (const std::string& path : served)
        wasm = wasm || (path.rfind(folder + "ruffle/", 0) == 0 && fs::path(path).extension() == ".wasm");
    if (!wasm)
        missing.push_back(folder + "ruffle/*.wasm");
    return missing;
}

std::string joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& text : texts)
        out += " " + text;
    return out;
}

// Evaluates `expression` every 200 ms until it gives `wanted` (JSON) and `more` holds, or the
// deadline passes; the last value it gave in `last`.
template <class TMore>
bool waitFor(TDevToolsBrowser& chromium, const std::string& session, const std::string& expression,
             const std::string& wanted, std::chrono::seconds limit, std::string& last, TMore more)
{
    const auto deadline = TClock::now() + limit;
    for (;;) {
        last = chromium.Evaluate(session, expression);
        if (last.empty())
            last = "(" + chromium.Failure() + ")"; // while a document is replaced, say
        if (last == wanted && more())
            return true;
        if (TClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

// Where the player stands in the game's page, which `locate` finds (as `page`, with the offset
// of its frame as `dx` and `dy`): "no player" until its element has replaced the object; then
// "play button at X,Y" while it waits for a click (a page that may not start sound at once
// waits so: a published page asks for no autoplay), else "playing".
std::string playerState(const std::string& locate)
{
    return "(() => {" + locate + R"js(
      if (!page) return "no page";
      const player = page.querySelector("ruffle-object");
      if (!player || page.querySelector("object")) return "no player";
      const button = player.shadowRoot && player.shadowRoot.getElementById("play-button");
      if (button && page.defaultView.getComputedStyle(button).display !== "none") {
        const r = button.getBoundingClientRect();
        return "play button at " + Math.round(dx + r.left + r.width / 2) + "," + Math.round(dy + r.top + r.height / 2);
      }
      return "playing";
    })())js";
}

const char* const kTopPage = "const page = document, dx = 0, dy = 0;";
const char* const kFramePage = R"js(
  if (window.launchError) return "launch: " + window.launchError;
  const frame = document.getElementById("sco"), page = frame && frame.contentDocument;
  const box = frame ? frame.getBoundingClientRect() : null;
  const dx = box ? box.left + frame.clientLeft : 0, dy = box ? box.top + frame.clientTop : 0;)js";

// Until the player plays the game and `loaded` holds, clicking the player's play button as a
// student would whenever it shows; the last state seen in `last`.
template <class TLoaded>
bool playUntilLoaded(TDevToolsBrowser& chromium, const std::string& session, const std::string& locate,
                     std::string& last, TLoaded loaded)
{
    const std::string state = playerState(locate);
    const std::string button = "\"play button at ";
    const auto deadline = TClock::now() + kPlayDeadline;
    for (;;) {
        last = chromium.Evaluate(session, state);
        if (last.empty())
            last = "(" + chromium.Failure() + ")";
        if (last.rfind(button, 0) == 0) {
            int x = 0, y = 0;
            if (std::sscanf(last.c_str() + button.size(), "%d,%d", &x, &y) == 2) {
                const std::string clicked = chromium.Click(session, x, y);
                if (!clicked.empty())
                    last += " (the click failed: " + clicked + ")";
            }
        }
        if (last == "\"playing\"" && loaded())
            return true;
        if (TClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

// The browser, with a page whose every frame reports its errors.
class PackageInBrowser {
public:
    explicit PackageInBrowser(const fs::path& scratch) : browser_(FindBrowser()), chromium_(browser_, scratch) {}

    // Empty when ready, else why not.
    std::string Ready()
    {
        if (browser_.empty())
            return "no browser to play the package in: install Debian's chromium (scripts/install-deps.sh does), "
                   "or name one in QUELVOR_BROWSER";
        if (!chromium_.Started())
            return chromium_.Failure();
        session_ = chromium_.NewPage();
        if (session_.empty())
            return "no page: " + chromium_.Failure() + "\n" + chromium_.Log();
        // The page's domain must be on for the script to reach every new document.
        const std::string enabled = chromium_.Call("Page.enable", "{}", session_);
        if (enabled.empty() || enabled.find("\"error\"") != std::string::npos)
            return "the page's events could not be turned on: " + enabled + chromium_.Failure();
        const std::string added = chromium_.Call("Page.addScriptToEvaluateOnNewDocument",
                                                 "{\"source\":" + JsonString(kErrorTrap) + "}", session_);
        if (added.empty() || added.find("\"error\"") != std::string::npos)
            return "the error trap was not added: " + added + chromium_.Failure();
        return {};
    }

    TDevToolsBrowser& Chromium() { return chromium_; }
    const std::string& Session() const { return session_; }
    std::string Errors() { return FromJsonString(chromium_.Evaluate(session_, kErrors)); }

private:
    TIgnoreSigpipe ignoreSigpipe_;
    std::string browser_;
    TDevToolsBrowser chromium_;
    std::string session_;
};

struct TClassroomCase {
    const char* name;
    bool runtime;       // the classroom's runtime is there; else the page is framed with none
    const char* leave;  // what the host page does to leave the game
    const char* game = nullptr; // the game's name, when not kGameName
};

void PrintTo(const TClassroomCase& c, std::ostream* os) { *os << c.name; }

class PackageInClassroom : public ::testing::TestWithParam<TClassroomCase> {};

// What the classroom's runtime saw, one call a line.
const char* const kCalls = "window.calls.join('\\n')";

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

} // namespace

TEST_P(PackageInClassroom, TheRuntimeSeesOneSessionAndThePlayerLoadsTheGame)
{
    TTempFolder root;
    const fs::path site = root.path() / "aula";
    const std::string game = GetParam().game ? GetParam().game : kGameName;
    ASSERT_EQ(publishAndUnpack(root.path(), TPackageKind::Scorm, site / "paquete", game), "");
    fs::copy_file(QUELVOR_E2E_FIXTURES "/classroom.html", site / "aula.html");
    fs::copy_file(QUELVOR_SCORM_RUNTIME_DIR "/scorm12.js", site / "scorm12.js");

    TStaticServer server(site, root.path());
    ASSERT_TRUE(server.Started()) << server.Failure();
    PackageInBrowser browser(root.path());
    ASSERT_EQ(browser.Ready(), "");
    TDevToolsBrowser& chromium = browser.Chromium();
    const std::string& session = browser.Session();
    const std::string host = GetParam().runtime ? "aula.html" : "aula.html?no-runtime";
    ASSERT_EQ(chromium.Navigate(session, server.Address(host)), "") << chromium.Log();

    std::string last;
    std::vector<std::string> missing;
    const bool plays = playUntilLoaded(chromium, session, kFramePage, last, [&] {
        missing = unserved(server, "/paquete/", {"quelvor-scorm.js"}, game);
        return missing.empty();
    });
    EXPECT_TRUE(plays) << "within " << kPlayDeadline.count() << " s, the player in the frame: " << last
                       << "; not fetched:" << joined(missing) << "\nthe server saw:\n"
                       << server.Log() << "browser log:\n" << chromium.Log();
    const std::string begun = FromJsonString(chromium.Evaluate(session, kCalls));

    // Left as the student leaves it: the host page takes the frame's page away.
    ASSERT_EQ(chromium.Evaluate(session, std::string("(() => {") + GetParam().leave + "; return 'left'; })()"), "\"left\"")
        << chromium.Failure();
    std::string calls;
    const bool ended = waitFor(chromium, session, "document.readyState", "\"complete\"", kLeaveDeadline, last, [&] {
        calls = FromJsonString(chromium.Evaluate(session, kCalls));
        return !GetParam().runtime || calls.find("LMSFinish") != std::string::npos;
    });
    // Whatever the page was still to do on leaving is done by now: one more round trip.
    calls = FromJsonString(chromium.Evaluate(session, kCalls));
    const std::string errors = browser.Errors();
    const std::string status = chromium.Evaluate(session, "window.API ? String(window.API.cmi.core.lesson_status) : ''");
    chromium.Close();
    server.Stop();

    std::cout << "the classroom's runtime saw, while the game played:\n"
              << (begun.empty() ? "(nothing)" : begun) << "\nand once the frame was left:\n"
              << (calls.empty() ? "(nothing)" : calls) << "\n";
    EXPECT_EQ(errors, "") << "the pages threw:\n" << errors;
    if (!GetParam().runtime) {
        EXPECT_EQ(calls, "") << "there is no runtime to call";
        return;
    }
    EXPECT_TRUE(ended) << "the session did not end within " << kLeaveDeadline.count() << " s of leaving; it saw:\n"
                       << calls << "\nbrowser log:\n" << chromium.Log();
    const std::vector<std::string> wanted{
        R"(LMSInitialize\(""\) -> "true")",
        R"(LMSGetValue\("cmi\.core\.lesson_status"\) -> "not attempted")",
        R"(LMSSetValue\("cmi\.core\.lesson_status", "incomplete"\) -> "true")",
        R"(LMSSetValue\("cmi\.core\.session_time", "[0-9]{4}:[0-5][0-9]:[0-5][0-9]\.[0-9]{2}"\) -> "true")",
        R"(LMSSetValue\("cmi\.core\.lesson_status", "completed"\) -> "true")",
        R"(LMSCommit\(""\) -> "true")",
        R"(LMSFinish\(""\) -> "true")",
    };
    // While the game plays, the session is open and the student's attempt under way.
    const std::vector<std::string> before = linesOf(begun);
    ASSERT_EQ(before.size(), 3u) << begun;
    const std::vector<std::string> after = linesOf(calls);
    ASSERT_EQ(after.size(), wanted.size()) << "every call once, in this order:\n" << calls;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_TRUE(std::regex_match(after[i], std::regex(wanted[i]))) << after[i] << "\nwanted: " << wanted[i];
        if (i < before.size()) {
            EXPECT_EQ(before[i], after[i]);
        }
    }
    EXPECT_EQ(status, "\"completed\"") << "the runtime's own record of the attempt";
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, PackageInClassroom,
    ::testing::Values(TClassroomCase{"FrameNavigatedAway", true, "document.getElementById('sco').src = 'about:blank'"},
                      TClassroomCase{"FrameRemoved", true, "document.getElementById('sco').remove()"},
                      TClassroomCase{"FramedWithoutARuntime", false, "document.getElementById('sco').src = 'about:blank'"},
                      // A name whose quote would end the string the classroom's player writes the
                      // address into, and whose "&" and "<" would be markup.
                      TClassroomCase{"AGameNamedWithQuotesAndMarkup", true,
                                     "document.getElementById('sco').src = 'about:blank'", "Animais & \"plantas\" <1>"}),
    [](const ::testing::TestParamInfo<TClassroomCase>& info) { return std::string(info.param.name); });

// The zip's folder as a teacher copies it to a web host: the page plays with the player it
// carries, and loads no classroom's script.
TEST(PackageOnAWebHost, TheZipsFolderPlaysAlone)
{
    TTempFolder root;
    const fs::path site = root.path() / "web";
    ASSERT_EQ(publishAndUnpack(root.path(), TPackageKind::Zip, site), "");
    ASSERT_TRUE(fs::is_regular_file(site / kGameName / kPage));
    EXPECT_FALSE(fs::exists(site / kGameName / ScormRuntimeName));

    TStaticServer server(site, root.path());
    ASSERT_TRUE(server.Started()) << server.Failure();
    PackageInBrowser browser(root.path());
    ASSERT_EQ(browser.Ready(), "");
    TDevToolsBrowser& chromium = browser.Chromium();
    ASSERT_EQ(chromium.Navigate(browser.Session(), server.Address(PercentEncoded(kGameName + "/" + kPage))), "")
        << chromium.Log();
    std::string last;
    std::vector<std::string> missing;
    const bool plays = playUntilLoaded(chromium, browser.Session(), kTopPage, last, [&] {
        missing = unserved(server, "/" + kGameName + "/");
        return missing.empty();
    });
    const std::string errors = browser.Errors();
    chromium.Close();
    server.Stop();
    EXPECT_TRUE(plays) << "within " << kPlayDeadline.count() << " s, the player: " << last
                       << "; not fetched:" << joined(missing) << "\nthe server saw:\n"
                       << server.Log() << "browser log:\n" << chromium.Log();
    EXPECT_EQ(errors, "") << "the page threw:\n" << errors;
}

// Opened with a double click, from the disk or a stick: no browser lets the player run on a
// file: page, so the page says so in Galician and points to "Probar o xogo", instead of the
// player's own error page in the browser's language.
TEST(PackageOpenedAsAFile, ThePageSaysWhyInGalicianAndNoPlayerShows)
{
    TTempFolder root;
    ASSERT_EQ(publishAndUnpack(root.path(), TPackageKind::Scorm, root.path() / "scorm"), "");
    ASSERT_EQ(publishAndUnpack(root.path(), TPackageKind::Zip, root.path() / "web"), "");
    PackageInBrowser browser(root.path());
    ASSERT_EQ(browser.Ready(), "");
    TDevToolsBrowser& chromium = browser.Chromium();
    const std::string& session = browser.Session();

    // Once the player's script has loaded, so it had its chance to take the object over.
    const char* const shown = R"js((() => {
      const player = window.RufflePlayer;
      if (!player || typeof player.newest !== "function") return "the player's script has not run";
      const players = document.querySelectorAll("ruffle-object, ruffle-embed, ruffle-player").length;
      const text = document.body.innerText;
      return [document.querySelector("[lang=gl]") ? "gl" : "no gl", players + " players",
              document.querySelectorAll("object").length + " objects", text.includes("Probar o xogo"),
              text.includes("Something went wrong") || text.includes("file:")].join("|");
    })())js";
    const std::string wanted = JsonString("gl|0 players|0 objects|true|false");
    for (const fs::path& page : {root.path() / "scorm" / kPage, root.path() / "web" / kGameName / kPage}) {
        SCOPED_TRACE(page.string());
        ASSERT_EQ(chromium.Navigate(session, "file://" + PercentEncoded(page.string())), "") << chromium.Log();
        std::string last;
        EXPECT_TRUE(waitFor(chromium, session, shown, wanted, kPlayDeadline, last, [] { return true; }))
            << last << "\nbrowser log:\n" << chromium.Log();
        // And it stays so: the player does not take over later.
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ASSERT_EQ(chromium.Evaluate(session, shown), wanted);
        }
        EXPECT_NE(FromJsonString(chromium.Evaluate(session, "document.body.innerText"))
                      .find("Este xogo non se pode xogar abrindo a p\xC3\xA1xina desde o disco"),
                  std::string::npos);
        EXPECT_EQ(browser.Errors(), "");
    }
    chromium.Close();
}

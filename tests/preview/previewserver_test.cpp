// The preview server over real HTTP: what it serves, ranges, refusals, the player and its log.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "launchpage.h"
#include "pageinsertion.h"
#include "pagenames.h"
#include "playerfiles.h"
#include "playerpage.h"
#include "previewserver.h"
#include "rawhttp.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary root holding the game folder, a player folder beside it, a
// secret file outside both, and a link inside the game that points at that secret. The server
// object is built from the two folder paths as the fixture is constructed, but it only listens
// once SetUp calls Start.
class PreviewServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteTestFile(game / "xogo.html", page);
        WriteTestFile(game / "vetrolo.swf", "FWS swf");
        WriteTestFile(game / "xogopreg/preguntas.xml", "<xogo/>");
        WriteTestFile(game / "xogotaboleiro/taboleiro.xml", "<config/>");
        WriteTestFile(game / "xogotaboleiro/fondo.png", "png");
        WriteTestFile(game / "xogopreg/foto.JPG", "jpg");
        WriteTestFile(game / "xogopreg/son.mp3", "mp3");
        // The name holds non-ASCII bytes and a space, so it can only be reached through the
        // percent-encoded target used in the tests below.
        WriteTestFile(game / "xogopreg/\xC3\xA1rbore grande.wav", "wav");
        WriteTestFile(player / "ruffle.js", "/* player */");
        // The explicit length is needed because the content starts with a NUL byte, which would
        // otherwise end the string at once and leave the file empty.
        WriteTestFile(player / "core.wasm", std::string("\0asm", 4));
        WriteTestFile(root.path() / "segredo.txt", "secret");
        // The refusal tests expect this link to be answered with 403, because its target lies
        // outside the game folder.
        fs::create_symlink(root.path() / "segredo.txt", game / "fora.txt");
        // Start is called only after the files exist: Start throws EPreviewError for a missing
        // game folder, and the game folder is only created by the first WriteTestFile.
        server.Start();
        // The port is read after Start because Port() returns 0 whenever the server is not
        // running.
        port = server.Port();
    }

    TTempFolder root;
    const fs::path game = root.path() / "xogo";
    const fs::path player = root.path() / "programa" / "ruffle";
    // The tests compare served pages against this text, so the page on disk and the expected
    // output come from the same string.
    const std::string page = LaunchPageText(PageNames("xogo", "preguntas.xml", "taboleiro.xml"), 0x336699);
    TPreviewServer server{game.string(), player.string()};
    int port = 0;
};

} // namespace

TEST_F(PreviewServer, ServesEachKindWithItsContentType)
{
    // Each target is matched with its exact Content-Type. The upper-case ".JPG" must still give
    // image/jpeg, and the percent-encoded name must reach the file written with the raw bytes.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/vetrolo.swf", "application/x-shockwave-flash"},
        {"/xogopreg/preguntas.xml", "application/xml"},
        {"/xogotaboleiro/fondo.png", "image/png"},
        {"/xogopreg/foto.JPG", "image/jpeg"},
        {"/xogopreg/son.mp3", "audio/mpeg"},
        {"/xogopreg/%C3%A1rbore%20grande.wav", "audio/wav"},
        {"/ruffle/ruffle.js", "text/javascript; charset=utf-8"},
        {"/ruffle/core.wasm", "application/wasm"},
        {"/xogo.html", "text/html; charset=utf-8"},
    };
    for (const auto& [target, type] : cases) {
        TRawResponse got = RawRequest(port, "GET", target);
        EXPECT_EQ(got.status, 200) << target;
        EXPECT_EQ(got.headers["content-type"], type) << target;
        // Every answer carries no-store, whatever its kind.
        EXPECT_EQ(got.headers["cache-control"], "no-store") << target;
    }
    EXPECT_EQ(RawRequest(port, "GET", "/vetrolo.swf").body, "FWS swf");
    // The wasm body is compared with its full length, so a lost leading NUL would fail the check.
    EXPECT_EQ(RawRequest(port, "GET", "/ruffle/core.wasm").body, std::string("\0asm", 4));
    EXPECT_EQ(RawRequest(port, "GET", "/xogopreg/%C3%A1rbore%20grande.wav").body, "wav");
}

TEST_F(PreviewServer, HeadGivesTheHeadersAlone)
{
    TRawResponse got = RawRequest(port, "HEAD", "/vetrolo.swf");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.headers["content-type"], "application/x-shockwave-flash");
    // A HEAD answer gives the length a GET would send, 7 for "FWS swf", even though no body
    // follows. RawRequest reads until the server closes, so an empty body shows that none was
    // sent.
    EXPECT_EQ(got.headers["content-length"], "7");
    EXPECT_EQ(got.body, "");
}

TEST_F(PreviewServer, LargeMediaIsSentWholeAndInRanges)
{
    // The file is 3 MiB + 17 = 3145745 bytes, and its bytes vary along it, so a chunk sent from
    // the wrong offset changes the body.
    std::string sound(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = static_cast<char>((i * 7919) >> 5);
    WriteTestFile(game / "xogopreg/longo.wav", sound);

    EXPECT_EQ(RawRequest(port, "GET", "/xogopreg/longo.wav").body, sound);
    EXPECT_EQ(RawRequest(port, "HEAD", "/xogopreg/longo.wav").headers["content-length"], std::to_string(sound.size()));

    // The range runs from 2097147 to 2167152 and crosses the 2 MiB mark. Both ends are inclusive,
    // so the expected body is 2167152 − 2097147 + 1 = 70006 bytes, and Content-Range ends in
    // "/3145745".
    const std::size_t from = 2 * 1024 * 1024 - 5, to = 2 * 1024 * 1024 + 70000;
    TRawResponse part = RawRequest(port, "GET", "/xogopreg/longo.wav", "", "127.0.0.1",
                                   "Range: bytes=" + std::to_string(from) + "-" + std::to_string(to) + "\r\n");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.headers["content-range"],
              "bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(sound.size()));
    EXPECT_EQ(part.body, sound.substr(from, to - from + 1));
    // A suffix range "-10" asks for the last ten bytes, not for bytes 0 to 10.
    part = RawRequest(port, "GET", "/xogopreg/longo.wav", "", "127.0.0.1", "Range: bytes=-10\r\n");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, sound.substr(sound.size() - 10));
}

TEST_F(PreviewServer, AnswersNoOtherMethod)
{
    for (const std::string& method : std::vector<std::string>{"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        TRawResponse got = RawRequest(port, method, "/vetrolo.swf");
        // Each method other than GET and HEAD gets 405, with Allow naming exactly those two.
        EXPECT_EQ(got.status, 405) << method;
        EXPECT_EQ(got.headers["allow"], "GET, HEAD") << method;
    }
    // The file must be untouched after PUT, DELETE and the others.
    EXPECT_EQ(ReadTestFile(game / "vetrolo.swf"), "FWS swf");
}

TEST_F(PreviewServer, NeverServesAFileOutsideTheFolder)
{
    const std::string absolute = (root.path() / "segredo.txt").string();
    for (const std::string& target : std::vector<std::string>{
             "/../segredo.txt",
             "/%2e%2e/segredo.txt",
             "/%2E%2E%2Fsegredo.txt",
             "/xogopreg/%2e%2e/%2e%2e/segredo.txt",
             "/xogopreg/..%2f..%2fsegredo.txt",
             "/ruffle/../../segredo.txt",
             "/ruffle/%2e%2e/%2e%2e/segredo.txt",
             "/fora.txt",
         }) {
        TRawResponse got = RawRequest(port, "GET", target);
        // Any of these three refusals is accepted for these forms. The one rule for all of them is
        // that the secret never appears in a body.
        EXPECT_TRUE(got.status == 403 || got.status == 404 || got.status == 400) << target << ": " << got.status;
        EXPECT_EQ(got.body.find("secret"), std::string::npos) << target;
    }
    // The temporary path is absolute, so "/" + absolute starts with "//". Both forms are read as a
    // path inside the game folder, which does not exist there, hence exactly 404 rather than a
    // refusal.
    for (const std::string& target : std::vector<std::string>{"/" + absolute, "/" + PercentEncodePath(absolute), absolute}) {
        TRawResponse got = RawRequest(port, "GET", target);
        EXPECT_EQ(got.status, 404) << target;
        EXPECT_EQ(got.body.find("secret"), std::string::npos) << target;
    }
    // Two forms are pinned to exactly 403: the link that leads out, and the encoded dot-dot.
    EXPECT_EQ(RawRequest(port, "GET", "/fora.txt").status, 403);
    EXPECT_EQ(RawRequest(port, "GET", "/%2e%2e/segredo.txt").status, 403);
}

TEST_F(PreviewServer, MissingFilesAndFoldersAre404)
{
    // Folders, the root and a missing player file all give 404; no folder is ever listed.
    for (const std::string& target : std::vector<std::string>{"/non-existe.swf", "/xogopreg", "/xogopreg/", "/", "/ruffle/outro.js"})
        EXPECT_EQ(RawRequest(port, "GET", target).status, 404) << target;
}

TEST_F(PreviewServer, AddsThePlayerToPagesButNotOnDisk)
{
    TRawResponse got = RawRequest(port, "GET", "/xogo.html");
    ASSERT_EQ(got.status, 200);
    // The served page must equal AddPlayerToPage applied to the text on disk.
    EXPECT_EQ(got.body, AddPlayerToPage(page));
    const std::size_t headEnd = got.body.find("</head>");
    const std::size_t script = got.body.find("<script src=\"/ruffle/ruffle.js\"></script>");
    const std::size_t config = got.body.find(PlayerConfigScript());
    ASSERT_NE(script, std::string::npos);
    ASSERT_NE(config, std::string::npos);
    EXPECT_LT(config, script) << "the settings must be in place when the player starts";
    // The player's script tag must end exactly where "</head>" begins.
    EXPECT_EQ(script + std::string("<script src=\"/ruffle/ruffle.js\"></script>").size(), headEnd);
    // Subtracting the config's size from the script's offset lands at the config's start only when
    // the config sits directly before the script tag. Everything before that point must be the
    // page's own head, unchanged.
    EXPECT_EQ(got.body.substr(0, script - PlayerConfigScript().size()), page.substr(0, page.find("</head>")));
    EXPECT_EQ(got.body.substr(headEnd), page.substr(page.find("</head>")));
    EXPECT_EQ(ReadTestFile(game / "xogo.html"), page) << "the page on disk is never changed";
}

TEST_F(PreviewServer, APageWithoutAHeadEndKeepsItsDoctypeFirst)
{
    const std::string body = "\n<title>sen cabeza</title>\n<object data=\"vetrolo.swf\"></object>\n";
    WriteTestFile(game / "sen.html", "<!DOCTYPE html>" + body);
    TRawResponse got = RawRequest(port, "GET", "/sen.html");
    ASSERT_EQ(got.status, 200);
    // With no "</head>", the config and the script go straight after the doctype, and the rest of
    // the page follows unchanged.
    EXPECT_EQ(got.body, "<!DOCTYPE html>" + PlayerConfigScript() + "<script src=\"/ruffle/ruffle.js\"></script>" + body);
}

TEST_F(PreviewServer, APagePublishedWithThePlayerGetsOnlyTheSettings)
{
    // The published page already loads the player through its own tag. The server then adds only
    // the config, and the body must not contain the server's "/ruffle/ruffle.js" anywhere.
    const std::string published = InsertBeforeHeadEnd(page, PlayerScriptLine());
    WriteTestFile(game / "publicado.html", published);
    TRawResponse got = RawRequest(port, "GET", "/publicado.html");
    ASSERT_EQ(got.status, 200);
    // Just before the page's own tag: the settings must be there before the player starts.
    const std::size_t own = published.find(PlayerScriptTag());
    EXPECT_EQ(got.body, published.substr(0, own) + PlayerConfigScript() + published.substr(own));
    EXPECT_EQ(got.body.find("/ruffle/ruffle.js"), std::string::npos) << "the player is loaded once";
}

TEST_F(PreviewServer, ListensOnLoopback127001Only)
{
    EXPECT_TRUE(Connects("127.0.0.1", port));
    // 127.0.0.2 reaches this machine too: a server bound to every address would accept it.
    EXPECT_FALSE(Connects("127.0.0.2", port));
    EXPECT_EQ(server.Address("xogo.html"), "http://127.0.0.1:" + std::to_string(port) + "/xogo.html");
}

TEST_F(PreviewServer, RefusesRequestsNamingAnotherHost)
{
    EXPECT_EQ(RawRequest(port, "GET", "/vetrolo.swf", "localhost:" + std::to_string(port)).status, 200);
    EXPECT_EQ(RawRequest(port, "GET", "/vetrolo.swf", "evil.example:" + std::to_string(port)).status, 403);
    EXPECT_EQ(RawRequest(port, "GET", "/vetrolo.swf", "127.0.0.1").status, 403);
}

TEST_F(PreviewServer, LogsEveryRequestAndStopsListening)
{
    RawRequest(port, "GET", "/vetrolo.swf");
    RawRequest(port, "HEAD", "/non-existe.xml");
    RawRequest(port, "POST", "/xogo.html");
    const std::vector<TPreviewRequest> seen = server.Requests();
    // The log keeps one entry per request, in arrival order, refused ones included.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method + " " + seen[0].path + " " + std::to_string(seen[0].status), "GET /vetrolo.swf 200");
    EXPECT_EQ(seen[1].method + " " + seen[1].path + " " + std::to_string(seen[1].status), "HEAD /non-existe.xml 404");
    EXPECT_EQ(seen[2].method + " " + seen[2].path + " " + std::to_string(seen[2].status), "POST /xogo.html 405");

    // After Stop, the server reports not running, its port reads 0 and connections are refused. A
    // second Stop must not throw.
    server.Stop();
    EXPECT_FALSE(server.Running());
    EXPECT_EQ(server.Port(), 0);
    EXPECT_FALSE(Connects("127.0.0.1", port));
    server.Stop(); // a second Stop is harmless
}

TEST(PreviewServerStart, FailsForAFolderThatIsNone)
{
    TTempFolder root;
    TPreviewServer server((root.path() / "non-existe").string(), "");
    // A game folder that does not exist makes Start throw, and the server stays stopped.
    EXPECT_THROW(server.Start(), EPreviewError);
    EXPECT_FALSE(server.Running());
}

TEST(PreviewServerStart, WithoutAPlayerFolderRuffleComesFromTheGame)
{
    TTempFolder root;
    WriteTestFile(root.path() / "ruffle/ruffle.js", "/* published copy */");
    // With an empty player folder, "/ruffle/" paths are served from the game's own ruffle
    // subfolder.
    TPreviewServer server(root.path().string(), "");
    server.Start();
    EXPECT_EQ(RawRequest(server.Port(), "GET", "/ruffle/ruffle.js").body, "/* published copy */");
}

TEST(PercentEncodePath, KeepsSlashesAndUnreservedBytes)
{
    // Only slashes and unreserved bytes are kept. A space, non-ASCII bytes, "#", "?", "%" and "+"
    // are encoded, so "a%b+c" becomes "a%25b%2Bc".
    EXPECT_EQ(PercentEncodePath("xogo.html"), "xogo.html");
    EXPECT_EQ(PercentEncodePath("o meu xogo/\xC3\xA1rbore#1?.html"), "o%20meu%20xogo/%C3%A1rbore%231%3F.html");
    EXPECT_EQ(PercentEncodePath("a%b+c"), "a%25b%2Bc");
}

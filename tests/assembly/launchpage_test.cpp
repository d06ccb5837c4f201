// The launch page: its bytes, its lines, the names as the engine gets them, writing and failing.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "launchpage.h"
#include "pageinsertion.h"
#include "pagenames.h"
#include "playerfiles.h"
#include "tempfolder.h"

namespace {

// Each case gives a colour value whose lowest byte is red, and the code text it should become: six
// upper-case hex digits in red, green, blue order. Example: 0x030201 has red 01, green 02 and blue
// 03, so it gives "010203".
TEST(LaunchPage, ColourCodeIsRedGreenBlueInUpperCase)
{
    // The 0xAB0A0B0C case is wider than three bytes. Only its low three bytes count, and they are
    // read back to front: 0C, 0B, 0A.
    const std::pair<TColor, const char*> cases[] = {
        {0xFFFFFF, "FFFFFF"},   // white, the start colour
        {0x0000FF, "FF0000"},   // pure red: red is the lowest byte
        {0x030201, "010203"},   // red 1, green 2, blue 3
        {0xFF0000, "0000FF"},   // pure blue
        {0x000000, "000000"},
        {0xAB0A0B0C, "0C0B0A"}, // the top byte plays no part
        {0x00C0DE, "DEC000"},
    };
    for (const auto& [colour, code] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(corhex(colour), code);
    }
}

TEST(LaunchPage, DefaultPageMatchesTheFixtureByteForByte)
{
    // The fixture folder comes from the QUELVOR_ASSEMBLY_FIXTURES macro. An empty read stops the
    // test here, so the page is never compared against nothing.
    const std::string fixture = ReadTestFile(std::filesystem::path(QUELVOR_ASSEMBLY_FIXTURES) / "xogo.html");
    ASSERT_FALSE(fixture.empty());
    // PageNames is built without a page path here, so only the generated text is compared, with
    // the white start colour.
    EXPECT_EQ(LaunchPageText(PageNames("xogo", "preguntas.xml", "taboleiro.xml"), 0xFFFFFF), fixture);
}

// Splits text at each CR LF pair and leaves the pair out of every line. Example: "a\r\nb\r\n"
// gives {"a", "b"}, and start ends at 6, the text's size. Empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t crlf; (crlf = text.find("\r\n", start)) != std::string::npos; start = crlf + 2)
        lines.push_back(text.substr(start, crlf - start));
    // A tail with no CR LF after it is reported as a failure and left out of the result. EXPECT
    // lets the caller go on checking the lines it did get.
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

TEST(LaunchPage, ThirteenLinesWithTheirTrailingBlanks)
{
    // The colour 0x030201 is chosen so that both bgcolor spots must read "#010203", which shows
    // the byte order in place.
    const std::string text = LaunchPageText(PageNames("b", "q.xml", "t.xml"), 0x030201);
    const std::vector<std::string> lines = splitLines(text);
    ASSERT_EQ(lines.size(), 13u);
    std::size_t total = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool blankAtEnd = i == 0 || i == 1 || i == 2 || i == 9 || i == 11;
        EXPECT_EQ(!lines[i].empty() && lines[i].back() == ' ', blankAtEnd) << "line " << i + 1;
        // Catches a lone CR or LF left inside a line, which the CR LF split would not break on.
        EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos) << "line " << i + 1;
        total += lines[i].size();
    }
    // Thirteen line ends of two bytes each make 26. The text therefore holds nothing besides the
    // lines and their CR LF pairs.
    EXPECT_EQ(text.size(), total + 26);
    EXPECT_EQ(lines[4], "<body bgcolor=\"#010203\">");
    EXPECT_EQ(lines[9], "<param name=\"bgcolor\" value=\"#010203\" /> ");
}

// Names go in as they are, blanks and letters of any script included; only what would change
// what the page says to the browser or to the engine is written as an escape.
TEST(LaunchPage, NamesGoInSoThatTheEngineGetsThemAsTyped)
{
    struct TCase {
        const char* base;
        const char* questions;
        const char* board;
        const char* line11;
    };
    // The base is joined straight onto "taboleiro/" and "preg/". Inside the base, "&", "%", "="
    // and "+" become %26, %25, %3D and %2B, while blanks and UTF-8 bytes pass unchanged. The XML
    // names get HTML entities for <, > and " instead. An empty base leaves just "taboleiro/" and
    // "preg/".
    const TCase cases[] = {
        {"mi xogo", "preguntas.xml", "taboleiro.xml",
         "<param name=\"FlashVars\" value=\"xogo=mi xogotaboleiro/taboleiro.xml&preguntas=mi xogopreg/preguntas.xml\">"},
        {"a&b", "q \"1\".xml", "<t>.xml",
         "<param name=\"FlashVars\" value=\"xogo=a%26btaboleiro/&lt;t&gt;.xml&preguntas=a%26bpreg/q &quot;1&quot;.xml\">"},
        {"50% a=b+c", "q.xml", "t.xml",
         "<param name=\"FlashVars\" value=\"xogo=50%25 a%3Db%2Bctaboleiro/t.xml&preguntas=50%25 a%3Db%2Bcpreg/q.xml\">"},
        {"", "q.xml", "t.xml", "<param name=\"FlashVars\" value=\"xogo=taboleiro/t.xml&preguntas=preg/q.xml\">"},
        {"árbore", "q.xml", "t.xml",
         "<param name=\"FlashVars\" value=\"xogo=\xC3\xA1rboretaboleiro/t.xml&preguntas=\xC3\xA1rborepreg/q.xml\">"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.base);
        const std::vector<std::string> lines = splitLines(LaunchPageText(PageNames(c.base, c.questions, c.board), 0xFFFFFF));
        ASSERT_EQ(lines.size(), 13u);
        // The FlashVars line is the eleventh, so it sits at index 10.
        EXPECT_EQ(lines[10], c.line11);
    }
}

TEST(LaunchPage, WritingReplacesAnEarlierPage)
{
    TTempFolder folder;
    const std::string page = folder / "xogo.html";
    // The earlier file is 5000 bytes, far longer than the page. Reading back exactly the page text
    // shows that no tail of the old content survives.
    WriteTestFile(page, std::string(5000, 'x'));
    WriteLaunchPage(PageNames("xogo", "preguntas.xml", "taboleiro.xml", page), 0xFFFFFF);
    EXPECT_EQ(ReadTestFile(page), LaunchPageText(PageNames("xogo", "preguntas.xml", "taboleiro.xml"), 0xFFFFFF));
    // A single name in the folder means no temporary file is left beside the page.
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"xogo.html"});
}

TEST(LaunchPage, FailureNamesTheFileAndLeavesNothingBehind)
{
    TTempFolder folder;
    // The setup gives a plain file and a folder named like the page, with a file inside it.
    // Between them these produce the three failures below.
    WriteTestFile(folder / "plain", "author's file");
    std::filesystem::create_directory(folder / "taken.html");
    WriteTestFile(folder / "taken.html/inside", "kept");
    struct TCase {
        std::string page;
        TFailureKind kind;
    };
    const TCase cases[] = {
        {folder / "no-such-folder/xogo.html", TFailureKind::NotFound}, // its folder is missing
        {folder / "plain/xogo.html", TFailureKind::System},            // its folder is a file
        {folder / "taken.html", TFailureKind::FolderInTheWay},         // a folder of that name
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.page);
        try {
            WriteLaunchPage(PageNames("xogo", "q.xml", "t.xml", c.page), 0xFFFFFF);
            // Reached only if the write returns without throwing, which each case counts as a
            // failure.
            ADD_FAILURE() << "no error raised";
        } catch (const ELaunchPageError& e) {
            EXPECT_NE(std::string(e.what()).find("Unable to create file \"" + c.page + "\""), std::string::npos)
                << e.what();
            EXPECT_EQ(e.Path(), c.page);
            // Created() false: the error says the page was never made.
            EXPECT_FALSE(e.Created());
            EXPECT_EQ(e.Reason().kind, c.kind);
        }
    }
    // After all three failures the folder still holds only what the setup put there. Nothing was
    // made and the folder in the way was not replaced.
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"plain", "taken.html"}));
    EXPECT_EQ(ReadTestFile(folder / "plain"), "author's file");
    EXPECT_EQ(ReadTestFile(folder / "taken.html/inside"), "kept");
}

} // namespace

TEST(LaunchPage, WithThePlayerTheFourthLineLoadsItBeforeTheHeadEnds)
{
    TTempFolder folder;
    const std::string path = folder / "xogo.html";
    // The third argument to WriteLaunchPage adds the player script line to the page.
    WriteLaunchPage(PageNames("xogo", "preguntas.xml", "taboleiro.xml", path), 0x336699, PlayerScriptLine());
    const std::vector<std::string> lines = splitLines(ReadTestFile(path));
    const std::vector<std::string> plain = splitLines(LaunchPageText(PageNames("xogo", "preguntas.xml", "taboleiro.xml"), 0x336699));
    ASSERT_EQ(lines.size(), 13u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i != 3) {
            EXPECT_EQ(lines[i], plain[i]) << "line " << i + 1;
        }
    EXPECT_EQ(lines[3], "<style>html, body{height:100%;width:100%;margin:0;}</style>" + PlayerScriptLine() + "</head>");
}

TEST(PlayerScript, GoesBeforeTheFirstHeadEnd)
{
    struct TCase {
        std::string page;
        std::string expected;
    };
    // The cases show where the text goes. It goes before the first "</head>" in any letter case.
    // Without one, it goes after an opening <head> tag, or else after a doctype, or else after an
    // <html> tag, or else at the very start, just past a byte-order mark. "<header>" does not
    // count as a head, and "<html" with no closing ">" does not count as an html tag.
    const std::vector<TCase> cases{
        {"<head><title>x</title></head><body>", "<head><title>x</title>S</head><body>"},
        {"<HEAD></HEAD>", "<HEAD>S</HEAD>"},
        {"<head></head></head>", "<head>S</head></head>"},
        {"<body>no head</body>", "S<body>no head</body>"},
        {"", "S"},
        // Without "</head>", a doctype stays first, or the browser renders in quirks mode.
        {"<!DOCTYPE html><body>no head</body>", "<!DOCTYPE html>S<body>no head</body>"},
        {"<!doctype html>\n<title>t</title>", "<!doctype html>S\n<title>t</title>"},
        {"\xEF\xBB\xBF<!DOCTYPE html><p>x", "\xEF\xBB\xBF<!DOCTYPE html>S<p>x"},
        {"\xEF\xBB\xBF<body>x", "\xEF\xBB\xBFS<body>x"},
        {" <!-- made by hand -->\n<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<p>x",
         " <!-- made by hand -->\n<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">S\n<p>x"},
        {"<!DOCTYPE html><head><title>x</title></head>", "<!DOCTYPE html><head><title>x</title>S</head>"},
        // ... and the scripts go in the head when the page opens one.
        {"<!DOCTYPE html>\n<html lang=\"gl\">\n<head>\n<title>t</title>\n<body>x",
         "<!DOCTYPE html>\n<html lang=\"gl\">\n<head>S\n<title>t</title>\n<body>x"},
        {"<HTML><!-- c --><HEAD><title>t</title>", "<HTML><!-- c --><HEAD>S<title>t</title>"},
        {"<html><body>x", "<html>S<body>x"},
        {"<!doctype html><header>x</header>", "<!doctype html>S<header>x</header>"},
        {"<!doctype html><html", "<!doctype html>S<html"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(InsertBeforeHeadEnd(c.page, "S"), c.expected) << c.page;
    EXPECT_EQ(PlayerScriptTag(), "<script src=\"ruffle/ruffle.js\"></script>");
    // The line ends in the tag; what stands before it acts in a page opened as a file alone.
    const std::string line = PlayerScriptLine();
    EXPECT_EQ(line.substr(line.size() - PlayerScriptTag().size()), PlayerScriptTag());
    // An rfind from position 0 that returns 0 is a starts-with test.
    EXPECT_EQ(line.rfind("<script>if(location.protocol===\"file:\"){", 0), 0u) << line;
    EXPECT_EQ(line.find("\n"), std::string::npos) << "one line";
}

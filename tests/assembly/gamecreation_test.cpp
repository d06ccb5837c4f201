// Game creation on real folders: the layout, names, copies, what is reported, and the player.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <map>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "gamecreation.h"
#include "pagenames.h"
#include "filecopy.h"
#include "mediacheck.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

// Given as the inputs' colour and to LaunchPageText in page(), so the expected page and the
// written one use the same colour.
const TColor kColour = 0x336699;

// Builds three folders under one temporary root: a program folder with the engine, an author
// folder with both XML files and three media, and an empty destination. Each test starts from
// defaultInputs() and changes what it needs.
class GameCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteTestFile(program / "vetrolo.swf", "FWS engine 1");
        WriteTestFile(author / "preguntas.xml", "<xogo t='1'/>");
        WriteTestFile(author / "taboleiro.xml", "<config/>");
        WriteTestFile(author / "media/son.wav", "son");
        // A name beginning with a non-ASCII letter in UTF-8 and holding a space, so names must be
        // carried byte for byte into the game.
        WriteTestFile(author / "media/\xC3\xA1rbore grande.png", "arbore");
        WriteTestFile(author / "media/fondo.png", "fondo");
        fs::create_directory(dest);
    }

    // Uses Posix path rules, two questions media and one board medium. The engine is a bare name,
    // so it is taken from programDir, as the copy's source in DefaultLayout shows.
    TGameInputs defaultInputs() const
    {
        TGameInputs in;
        in.questionsFile = author / "preguntas.xml";
        in.boardFile = author / "taboleiro.xml";
        in.engine = "vetrolo.swf";
        in.gameName = "xogo.html";
        in.destination = dest.string();
        in.colour = kColour;
        in.programDir = program.string();
        in.rules = TPathRules::Posix();
        in.questionsMedia.Add(author / "media/son.wav");
        in.questionsMedia.Add(author / "media/\xC3\xA1rbore grande.png"); // sorts first: by "a", not by its byte
        in.boardMedia.Add(author / "media/fondo.png");
        return in;
    }

    // The launch page expected for a base name, built with the same PageNames and LaunchPageText
    // helpers from the fixture's XML file names and colour.
    std::string page(const std::string& base) const { return LaunchPageText(PageNames(base, "preguntas.xml", "taboleiro.xml"), kColour); }

    TTempFolder root;
    const fs::path program = root.path() / "program";
    const fs::path author = root.path() / "autor";
    const fs::path dest = root.path() / "destino";
};

// Target paths of the copies in report order, so the checks cover both what was copied and in
// which sequence.
std::vector<std::string> targetsOf(const TGameReport& report)
{
    std::vector<std::string> targets;
    for (const TCopyDone& copy : report.copied)
        targets.push_back(copy.target);
    return targets;
}

TEST_F(GameCreation, DefaultLayout)
{
    TGameReport report;
    CreateGame(defaultInputs(), report);

    // Names are expected in byte order, which puts the UTF-8 name after son.wav.
    EXPECT_EQ(FolderNames(dest), (std::vector<std::string>{"vetrolo.swf", "xogo.html", "xogopreg", "xogotaboleiro"}));
    EXPECT_EQ(FolderNames(dest / "xogopreg"),
              (std::vector<std::string>{"preguntas.xml", "son.wav", "\xC3\xA1rbore grande.png"}));
    EXPECT_EQ(FolderNames(dest / "xogotaboleiro"), (std::vector<std::string>{"fondo.png", "taboleiro.xml"}));
    EXPECT_EQ(ReadTestFile(dest / "vetrolo.swf"), "FWS engine 1");
    EXPECT_EQ(ReadTestFile(dest / "xogopreg/preguntas.xml"), "<xogo t='1'/>");
    EXPECT_EQ(ReadTestFile(dest / "xogopreg/\xC3\xA1rbore grande.png"), "arbore");
    EXPECT_EQ(ReadTestFile(dest / "xogotaboleiro/fondo.png"), "fondo");
    EXPECT_EQ(ReadTestFile(dest / "xogo.html"), page("xogo"));

    const std::string d = dest.string();
    EXPECT_EQ(report.destination, d);
    EXPECT_EQ(report.pagePath, d + "/xogo.html");
    // The report's order is the engine, the questions XML, the board XML, then the questions media
    // and the board media. Here the UTF-8 name comes before son.wav, unlike in the folder listing
    // above.
    EXPECT_EQ(targetsOf(report),
              (std::vector<std::string>{d + "/vetrolo.swf", d + "/xogopreg/preguntas.xml", d + "/xogotaboleiro/taboleiro.xml",
                                        d + "/xogopreg/\xC3\xA1rbore grande.png", d + "/xogopreg/son.wav",
                                        d + "/xogotaboleiro/fondo.png"}));
    EXPECT_EQ(report.copied[0].source, (program / "vetrolo.swf").string());
    EXPECT_TRUE(report.missing.empty());
    EXPECT_TRUE(report.failed.empty());
    EXPECT_TRUE(report.missingInputs.empty());
    // The destination held no engine before this run, so nothing was kept.
    EXPECT_FALSE(report.engineKept);
}

TEST_F(GameCreation, DestinationEndingInASeparator)
{
    TGameInputs in = defaultInputs();
    // The trailing separator is dropped from the reported destination and from every path built on
    // it, so no doubled slash appears.
    in.destination = dest.string() + "/";
    TGameReport report;
    CreateGame(in, report);
    EXPECT_EQ(report.destination, dest.string());
    EXPECT_EQ(report.pagePath, dest.string() + "/xogo.html");
    for (const std::string& target : targetsOf(report))
        EXPECT_EQ(target.find("//"), std::string::npos) << target;
    EXPECT_EQ(FolderNames(dest), (std::vector<std::string>{"vetrolo.swf", "xogo.html", "xogopreg", "xogotaboleiro"}));
}

TEST_F(GameCreation, GameNamesFormTheFolderAndPageNames)
{
    struct TCase {
        const char* gameName;
        const char* baseName;
        const char* questionsFolder;
        const char* boardFolder;
        const char* pageName;
    };
    // A trailing .htm or .HTM becomes .html, inner dots stay in the base, and a name with no
    // extension gets .html added. The media folders are the base plus preg and taboleiro.
    const TCase cases[] = {
        {"xogo", "xogo", "xogopreg", "xogotaboleiro", "xogo.html"},
        {"mi.xogo.htm", "mi.xogo", "mi.xogopreg", "mi.xogotaboleiro", "mi.xogo.html"},
        {"mi xogo", "mi xogo", "mi xogopreg", "mi xogotaboleiro", "mi xogo.html"},
        {"Xogo.HTM", "Xogo", "Xogopreg", "Xogotaboleiro", "Xogo.html"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.gameName);
        // Each case gets its own destination, named by its index in cases, with a subfolder a
        // already present.
        const fs::path d = root.path() / ("d-" + std::to_string(&c - cases));
        fs::create_directories(d / "a");
        TGameInputs in = defaultInputs();
        in.gameName = c.gameName;
        in.destination = d.string();
        TGameReport report;
        CreateGame(in, report);
        EXPECT_TRUE(report.failed.empty());
        EXPECT_EQ(ReadTestFile(d / c.questionsFolder / "preguntas.xml"), "<xogo t='1'/>");
        EXPECT_EQ(ReadTestFile(d / c.questionsFolder / "son.wav"), "son");
        EXPECT_EQ(ReadTestFile(d / c.boardFolder / "taboleiro.xml"), "<config/>");
        EXPECT_EQ(ReadTestFile(d / c.pageName), page(c.baseName));
        EXPECT_EQ(ReadTestFile(d / "vetrolo.swf"), "FWS engine 1");
    }
}

// What the engine receives from the page: the attribute as a browser reads it (the four
// references the page may write), then FlashVars as Flash splits and unescapes it.
std::map<std::string, std::string> engineVariables(const std::string& page)
{
    // PageFlashVars gives the raw attribute value. The four references are decoded with &amp;
    // last, so an &amp;lt; in the page becomes the text &lt; and not a < character.
    std::string value = PageFlashVars(page);
    for (const auto& [reference, character] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at; (at = value.find(reference)) != std::string::npos;)
            value.replace(at, reference.size(), character);
    // A % and two hex digits become one byte, and + becomes a space; a % with fewer than two
    // characters after it is kept. For example, a%20b+c gives a b c.
    const auto unescape = [](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
                i += 2;
            } else {
                out.push_back(text[i] == '+' ? ' ' : text[i]);
            }
        }
        return out;
    };
    std::map<std::string, std::string> variables;
    std::size_t start = 0;
    // Splits the value at each & and each pair at its first =, so xogo=a&preguntas=b gives two
    // entries. When no & remains, end is npos and substr takes the rest; a pair without = becomes
    // both key and value.
    for (;;) {
        const std::size_t end = value.find('&', start);
        const std::string pair = value.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        variables[unescape(pair.substr(0, equals))] = unescape(pair.substr(equals + 1));
        if (end == std::string::npos)
            return variables;
        start = end + 1;
    }
}

// A game name is refused before anything is written when it would pick another folder or
// leave the game without a name; any other name is written so that the engine receives it
// as typed, and the report says what it needs to.
TEST_F(GameCreation, GameNamesAreWrittenOrRefused)
{
    // The board folder's name is the base plus taboleiro, nine bytes, so a 246-byte base makes a
    // 255-byte name and a 247-byte base goes one over.
    const std::string longest246(246, 'x'), tooLong247(247, 'x'), longest246Page = longest246 + ".html";
    // Pointers into the strings above, which live until the test ends, so the cases table can hold
    // them as const char*.
    const char* const kLongest246 = longest246.c_str();
    const char* const kLongest246Page = longest246Page.c_str();
    const char* const kTooLong247 = tooLong247.c_str();
    struct TCase {
        const char* name;
        std::optional<TGameNameFault> refused;
        const char* page;      // written: the page's file name
        const char* base;      // the name the engine finds the media folders under
        const char* warning;   // the report's remark on the name: "stick", "web", "cut" or none
    };
    // Refused names hold a separator or colon, leave the base empty, hold a control character, are
    // not UTF-8, or are too long. Accepted names may carry a remark: &, quotes, < or > give stick,
    // % gives web, and a dot ending gives cut, dropping .2 from the page and the folders.
    const TCase cases[] = {
        {"../x", TGameNameFault::Separator, "", "", ""},
        {"a/b", TGameNameFault::Separator, "", "", ""},
        {"c:d", TGameNameFault::Separator, "", "", ""},
        {".", TGameNameFault::NoName, "", "", ""},
        {"..", TGameNameFault::NoName, "", "", ""},
        {".html", TGameNameFault::NoName, "", "", ""},
        {"Animais & \"plantas\"", std::nullopt, "Animais & \"plantas\".html", "Animais & \"plantas\"", "stick"},
        {"<b>", std::nullopt, "<b>.html", "<b>", "stick"},
        {"50%", std::nullopt, "50%.html", "50%", "web"},
        {"a=b", std::nullopt, "a=b.html", "a=b", ""},
        {"mi xogo", std::nullopt, "mi xogo.html", "mi xogo", ""},
        {"Unidade 3.2", std::nullopt, "Unidade 3.html", "Unidade 3", "cut"},
        {"dous\nrenglóns", TGameNameFault::Control, "", "", ""},
        {"tab\tulado", TGameNameFault::Control, "", "", ""},
        {"caf\xe9", TGameNameFault::NotUtf8, "", "", ""},
        // The board folder adds 9 bytes to the base name: 246 fit in 255, 247 do not.
        {kLongest246, std::nullopt, kLongest246Page, kLongest246, ""},
        {kTooLong247, TGameNameFault::TooLong, "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes below d-N/destino, so the refusal check can also see that nothing was
        // made beside the destination. d-10 is the mi xogo case, read again after the loop.
        const fs::path d = root.path() / ("d-" + std::to_string(&c - cases)) / "destino";
        fs::create_directories(d);
        TGameInputs in = defaultInputs();
        in.gameName = c.name;
        in.destination = d.string();
        TGameReport report;
        // A refused name throws EGameNameError with its fault and a message that names it, and the
        // destination stays empty.
        if (c.refused) {
            try {
                CreateGame(in, report);
                ADD_FAILURE() << "written";
            } catch (const EGameNameError& e) {
                EXPECT_EQ(e.Fault(), *c.refused);
                EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            }
            EXPECT_TRUE(FolderNames(d).empty());
            EXPECT_EQ(FolderNames(d.parent_path()), std::vector<std::string>{"destino"});
            continue;
        }
        CreateGame(in, report);
        const std::string base = c.base;
        // The expected destination holds the page, both media folders under the base and the
        // engine, sorted to match the listing.
        std::vector<std::string> written{std::string(c.page), base + "preg", base + "taboleiro", "vetrolo.swf"};
        std::sort(written.begin(), written.end());
        EXPECT_EQ(FolderNames(d), written);
        // Decoding the page as the engine would must give back both folder paths with the base
        // exactly as typed, whatever &, quotes, < or % it holds.
        const std::map<std::string, std::string> variables = engineVariables(ReadTestFile(d / c.page));
        EXPECT_EQ(variables, (std::map<std::string, std::string>{{"xogo", base + "taboleiro/taboleiro.xml"},
                                                                 {"preguntas", base + "preg/preguntas.xml"}}));
        EXPECT_EQ(ReadTestFile(d / (base + "preg/preguntas.xml")), "<xogo t='1'/>");
        const std::string warning = c.warning;
        // At most one remark of each kind, and the stick remark carries the game name as given.
        EXPECT_EQ(report.stickNames.size(), warning == "stick" ? 1u : 0u);
        EXPECT_EQ(report.webNames.size(), warning == "web" ? 1u : 0u);
        EXPECT_EQ(report.cutExtension, warning == "cut" ? ".2" : "");
        if (!report.stickNames.empty()) {
            EXPECT_EQ(report.stickNames[0].name, c.name);
        }
        // Only a web remark makes the game incomplete; stick and cut names still give a complete
        // game.
        EXPECT_EQ(GameComplete(report), warning != "web");
    }
    // Without any of the characters the page is byte for byte the plain one.
    EXPECT_EQ(ReadTestFile(root.path() / "d-10/destino/mi xogo.html"), page("mi xogo"));
}

TEST_F(GameCreation, RunningTwiceRepeatsEveryCopyButTheEngine)
{
    TGameReport report;
    CreateGame(defaultInputs(), report);
    // Between the runs, the author's questions file, a medium and the program's engine change, and
    // the page in the destination is spoiled with extra bytes.
    WriteTestFile(author / "preguntas.xml", "<xogo t='2'/>");
    WriteTestFile(author / "media/son.wav", "son 2");
    WriteTestFile(program / "vetrolo.swf", "FWS engine 2");
    // The game's own page, spoiled: replaced whole.
    WriteTestFile(dest / "xogo.html", page("xogo") + "tampered, and longer than the page would ever be" + std::string(4000, '.'));

    // The second run recopies the changed files and rewrites the page whole, truncating the longer
    // spoiled one. It keeps the engine already in place, so there are five copies, not six, and
    // engineKeptDiffers is set because the program's engine now differs.
    CreateGame(defaultInputs(), report);
    EXPECT_EQ(ReadTestFile(dest / "xogopreg/preguntas.xml"), "<xogo t='2'/>");
    EXPECT_EQ(ReadTestFile(dest / "xogopreg/son.wav"), "son 2");
    EXPECT_EQ(ReadTestFile(dest / "vetrolo.swf"), "FWS engine 1");
    EXPECT_EQ(ReadTestFile(dest / "xogo.html"), page("xogo"));
    EXPECT_TRUE(report.engineKept);
    EXPECT_TRUE(report.engineKeptDiffers) << "the teacher hears that the old engine stays";
    EXPECT_TRUE(GameComplete(report));
    EXPECT_EQ(report.copied.size(), 5u);
    EXPECT_TRUE(report.failed.empty());
    EXPECT_EQ(FolderNames(dest / "xogopreg"),
              (std::vector<std::string>{"preguntas.xml", "son.wav", "\xC3\xA1rbore grande.png"}));
}

TEST_F(GameCreation, AChosenEngineKeepsItsNameAndThePageStillLoadsVetrolo)
{
    WriteTestFile(root / "motores/motor.swf", "FWS other engine");
    TGameInputs in = defaultInputs();
    // An engine given by path is copied under its own name, while the page text stays the same as
    // with vetrolo.swf.
    in.engine = root / "motores/motor.swf";
    TGameReport report;
    CreateGame(in, report);
    EXPECT_EQ(ReadTestFile(dest / "motor.swf"), "FWS other engine");
    EXPECT_FALSE(fs::exists(dest / "vetrolo.swf"));
    EXPECT_EQ(ReadTestFile(dest / "xogo.html"), page("xogo"));
}

TEST_F(GameCreation, FolderEntriesAreSkippedAndMissingOnesReported)
{
    TGameInputs in = defaultInputs();
    // The two entries that name folders are skipped without a report. Only the two paths naming no
    // file are listed as missing, in list order.
    in.questionsMedia.Add(author.string() + "/");        // an empty element gives the folder alone
    in.questionsMedia.Add(author / "media");
    in.questionsMedia.Add(author / "media/none.png");
    in.boardMedia.Add(author / "media/sub/none.png");
    TGameReport report;
    CreateGame(in, report);
    EXPECT_EQ(report.missing, (std::vector<std::string>{author / "media/none.png", author / "media/sub/none.png"}));
    EXPECT_TRUE(report.failed.empty());
    // Six copies: the engine, both XML files and the three fixture media.
    EXPECT_EQ(report.copied.size(), 6u);
    EXPECT_EQ(FolderNames(dest / "xogopreg"),
              (std::vector<std::string>{"preguntas.xml", "son.wav", "\xC3\xA1rbore grande.png"}));
}

TEST_F(GameCreation, MissingInputsAreSkippedAndThePageIsStillWritten)
{
    TGameInputs in = defaultInputs();
    // The program folder ends in a separator, and the missing engine's path shows it joined with a
    // single slash. The board file is a folder, so it counts as missing too.
    in.programDir = root / "elsewhere/";
    in.questionsFile = author / "none.xml";
    in.boardFile = author.string(); // a folder is no file
    in.questionsMedia.Clear();
    in.boardMedia.Clear();
    TGameReport report;
    CreateGame(in, report);
    // Missing inputs are listed in the order engine, questions file, board file. Nothing is
    // copied, yet both media folders and the page are still made.
    EXPECT_EQ(report.missingInputs,
              (std::vector<std::string>{root / "elsewhere/vetrolo.swf", author / "none.xml", author.string()}));
    EXPECT_TRUE(report.copied.empty());
    EXPECT_EQ(FolderNames(dest), (std::vector<std::string>{"xogo.html", "xogopreg", "xogotaboleiro"}));
    // The page names the missing files anyway, the board one by the folder's last name, autor.
    EXPECT_EQ(ReadTestFile(dest / "xogo.html"), LaunchPageText(PageNames("xogo", "none.xml", "autor"), kColour));
}

TEST_F(GameCreation, EntriesWithTheSameFileNameEndAsTheLaterOne)
{
    WriteTestFile(author / "a/x.png", "from a");
    WriteTestFile(author / "b/x.png", "from b");
    TGameInputs in = defaultInputs();
    // b is added first, yet its copy is the one that stays: a/x.png is copied before b/x.png
    // whatever the order they were added in, and the report names a as the earlier one.
    in.questionsMedia.Add(author / "b/x.png");
    in.questionsMedia.Add(author / "a/x.png");
    TGameReport report;
    CreateGame(in, report);
    EXPECT_EQ(ReadTestFile(dest / "xogopreg/x.png"), "from b");
    EXPECT_TRUE(report.failed.empty());
    // The game lost the picture from "a", and the report says so.
    ASSERT_EQ(report.replaced.size(), 1u);
    EXPECT_EQ(report.replaced[0].target, (dest / "xogopreg/x.png").string());
    EXPECT_EQ(report.replaced[0].earlier, author / "a/x.png");
    EXPECT_EQ(report.replaced[0].later, author / "b/x.png");
    // A replaced file alone makes the game incomplete.
    EXPECT_FALSE(GameComplete(report));
}

TEST_F(GameCreation, RebuildingFromTheMediaFoldersDamagesNothing)
{
    const fs::path q = dest / "xogopreg";
    const fs::path t = dest / "xogotaboleiro";
    // The destination already holds a game, and every input below points into it, so each copy
    // would land on itself.
    const std::vector<std::pair<fs::path, std::string>> files{
        {dest / "vetrolo.swf", "FWS engine in place"},
        {q / "preguntas.xml", "<xogo t='q'/>"},
        {q / "a.png", "a"},
        {q / "b.png", "b, the author's"},
        {q / "sub/b.png", "b in a subfolder"},
        {t / "taboleiro.xml", "<config/>"},
        {t / "fondo.png", "fondo"},
    };
    for (const auto& [path, content] : files)
        WriteTestFile(path, content);

    TGameInputs in;
    in.questionsFile = q / "preguntas.xml";
    in.boardFile = t / "taboleiro.xml";
    in.engine = dest / "vetrolo.swf";
    in.gameName = "xogo.html";
    in.destination = dest.string();
    in.colour = kColour;
    in.rules = TPathRules::Posix();
    in.questionsMedia.Add(q / "a.png");
    in.questionsMedia.Add(q / "b.png");
    in.questionsMedia.Add(q / "sub/b.png");           // lands on b.png, itself a source
    in.questionsMedia.Add(t / "../xogopreg/a.png");   // the same file, spelt another way
    in.boardMedia.Add(t / "fondo.png");
    TGameReport report;
    CreateGame(in, report);

    for (const auto& [path, content] : files)
        EXPECT_EQ(ReadTestFile(path), content) << path;
    EXPECT_TRUE(report.copied.empty());
    EXPECT_TRUE(report.engineKept);
    // Each file copied onto itself is in place; the one that would land on another source fails.
    EXPECT_EQ(report.inPlace.size(), 6u);
    // In-place entries are matched by file identity, not by spelling, so t/../xogopreg/a.png is
    // the same file as a.png.
    for (const TCopyDone& copy : report.inPlace)
        EXPECT_EQ(IdentityOf(copy.source), IdentityOf(copy.target)) << copy.source;
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(report.failed[0].source, (q / "sub/b.png").string());
    EXPECT_EQ(report.failed[0].reason.kind, TFailureKind::SourceOfRun);
    // No entry was added, removed or rewritten, and the page is still written with the XML file
    // names.
    EXPECT_EQ(FolderNames(q), (std::vector<std::string>{"a.png", "b.png", "preguntas.xml", "sub"}));
    EXPECT_EQ(FolderNames(t), (std::vector<std::string>{"fondo.png", "taboleiro.xml"}));
    EXPECT_EQ(ReadTestFile(dest / "xogo.html"), LaunchPageText(PageNames("xogo", "preguntas.xml", "taboleiro.xml"), kColour));
}

TEST_F(GameCreation, UnwritableDestination)
{
    // Tests may run as root, whom permissions do not stop: a destination below a plain file
    // cannot be written by anyone.
    WriteTestFile(root / "plain", "the author's file");
    TGameInputs in = defaultInputs();
    in.destination = root / "plain/destino";
    TGameReport report;
    // The inner catch checks that the message names the page path, then rethrows so EXPECT_THROW
    // still sees the exception.
    EXPECT_THROW(
        {
            try {
                CreateGame(in, report);
            } catch (const ELaunchPageError& e) {
                EXPECT_NE(std::string(e.what()).find(root / "plain/destino/xogo.html"), std::string::npos);
                throw;
            }
        },
        ELaunchPageError);
    // Nothing is copied. The engine, copied straight into the destination, is the one failure, and
    // each media folder is reported once with the count of files it would have held: two XML files
    // and three media in all.
    EXPECT_TRUE(report.copied.empty());
    EXPECT_EQ(report.failed.size(), 1u); // the engine
    ASSERT_EQ(report.unmadeFolders.size(), 2u); // the media folders, each said once
    EXPECT_EQ(report.unmadeFolders[0].folder, root / "plain/destino/xogopreg");
    EXPECT_EQ(report.unmadeFolders[0].notCopied + report.unmadeFolders[1].notCopied, 5u) << "two XML files, three media";
    // The plain file in the way and the program's engine keep their bytes.
    EXPECT_EQ(ReadTestFile(root / "plain"), "the author's file");
    EXPECT_EQ(ReadTestFile(program / "vetrolo.swf"), "FWS engine 1");
}

// The page is written only where no file of the author's lies: each of the run's sources in
// the page's place stays as it was.
TEST_F(GameCreation, ThePageNeverReplacesASourceOfTheRun)
{
    // Each case makes the page's path one of the run's inputs, with an author's file already
    // there.
    struct TCase {
        const char* what;
        void (*place)(TGameInputs&, const std::string& page);
    };
    const TCase cases[] = {
        {"the questions file", [](TGameInputs& in, const std::string& page) { in.questionsFile = page; }},
        {"the board file", [](TGameInputs& in, const std::string& page) { in.boardFile = page; }},
        {"the engine", [](TGameInputs& in, const std::string& page) { in.engine = page; }},
        {"a media file", [](TGameInputs& in, const std::string& page) { in.boardMedia.Add(page); }},
    };
    const std::string page = (dest / "xogo.html").string();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTestFile(page, "<xogo t='the author&apos;s'/>");
        TGameInputs in = defaultInputs();
        c.place(in, page);
        TGameReport report;
        // The page write throws ELaunchPageError with the page path and reason SourceOfRun, the
        // author's file keeps its bytes, and the report still names the page path.
        try {
            CreateGame(in, report);
            ADD_FAILURE() << "the page was written";
        } catch (const ELaunchPageError& e) {
            EXPECT_EQ(e.Path(), page);
            EXPECT_EQ(e.Reason().kind, TFailureKind::SourceOfRun);
        }
        EXPECT_EQ(ReadTestFile(page), "<xogo t='the author&apos;s'/>");
        EXPECT_EQ(report.pagePath, page);
    }
}

TEST_F(GameCreation, NoMediaFileReplacesTheGamesCopyOfItsXMLFile)
{
    // These media share the XML files' names, so they would land on the game's XML copies. Each
    // such copy fails with GameXMLCopy, and the XML copies keep the original content.
    WriteTestFile(author / "sub/preguntas.xml", "a picture's worth of bytes");
    WriteTestFile(author / "sub/taboleiro.xml", "another");
    TGameInputs in = defaultInputs();
    in.questionsMedia.Add(author / "sub/preguntas.xml");
    in.boardMedia.Add(author / "sub/taboleiro.xml");
    // Naming the XML file itself as a medium replaces nothing: its copy is the same bytes.
    in.questionsMedia.Add(author / "./preguntas.xml");
    TGameReport report;
    CreateGame(in, report);
    EXPECT_EQ(ReadTestFile(dest / "xogopreg/preguntas.xml"), "<xogo t='1'/>");
    EXPECT_EQ(ReadTestFile(dest / "xogotaboleiro/taboleiro.xml"), "<config/>");
    ASSERT_EQ(report.failed.size(), 2u);
    EXPECT_EQ(report.failed[0].source, author / "sub/preguntas.xml");
    EXPECT_EQ(report.failed[0].target, (dest / "xogopreg/preguntas.xml").string());
    EXPECT_EQ(report.failed[0].reason.kind, TFailureKind::GameXMLCopy);
    EXPECT_EQ(report.failed[1].source, author / "sub/taboleiro.xml");
    EXPECT_EQ(report.failed[1].reason.kind, TFailureKind::GameXMLCopy);
    // No replacement is reported: refused copies and the same-file entry do not count as
    // replacements.
    EXPECT_TRUE(report.replaced.empty());
}

TEST_F(GameCreation, OnlyAFileWhereTheEngineGoesCountsAsAnEngineThere)
{
    struct TCase {
        const char* what;
        void (*make)(const fs::path& target);
        TFailureKind kind;
    };
    // Non-file things in the engine's place: a folder or a link to one gives FolderInTheWay, a
    // named pipe gives NotRegularFile. None is kept as the engine, and the game is incomplete.
    const TCase cases[] = {
        {"a folder", [](const fs::path& t) { fs::create_directory(t); }, TFailureKind::FolderInTheWay},
        {"a link to a folder",
         [](const fs::path& t) {
             fs::create_directory(t.parent_path() / "elsewhere");
             fs::create_directory_symlink(t.parent_path() / "elsewhere", t);
         },
         TFailureKind::FolderInTheWay},
        {"a named pipe", [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, TFailureKind::NotRegularFile},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh destination for each case, so one case's leftover does not meet the next.
        fs::remove_all(dest);
        fs::create_directory(dest);
        c.make(dest / "vetrolo.swf");
        TGameReport report;
        CreateGame(defaultInputs(), report);
        EXPECT_FALSE(report.engineKept);
        ASSERT_EQ(report.failed.size(), 1u);
        EXPECT_EQ(report.failed[0].source, program / "vetrolo.swf");
        EXPECT_EQ(report.failed[0].target, (dest / "vetrolo.swf").string());
        EXPECT_EQ(report.failed[0].reason.kind, c.kind);
        EXPECT_FALSE(GameComplete(report));
    }
}

TEST_F(GameCreation, WhatTheListsLeftOutIsReported)
{
    WriteTestFile(author / "media/A.png", "upper");
    WriteTestFile(author / "media/a.png", "lower");
    TGameInputs in = defaultInputs();
    in.boardMedia.Add(author / "media/A.png");
    in.boardMedia.Add(author / "media/a.png"); // another file on Linux, refused by the list
    in.boardMedia.Add(author / "media/FONDO.png"); // refused too, and names no file: missing
    // Read outcomes from the pickers travel with the inputs and reach the report as xmlProblems,
    // the questions file first.
    in.questionsRead.outcome = TXMLPickOutcome::WrongRoot;
    in.boardRead.outcome = TXMLPickOutcome::NotLoaded;
    TGameReport report;
    CreateGame(in, report);
    // A.png is copied and a.png is refused as its case twin. FONDO.png, refused too, names no file
    // and is reported missing instead; fondo.png comes from defaultInputs.
    EXPECT_EQ(FolderNames(dest / "xogotaboleiro"), (std::vector<std::string>{"A.png", "fondo.png", "taboleiro.xml"}));
    ASSERT_EQ(report.caseTwins.size(), 1u);
    EXPECT_EQ(report.caseTwins[0].kept, author / "media/A.png");
    EXPECT_EQ(report.caseTwins[0].dropped, author / "media/a.png");
    EXPECT_EQ(report.missing, std::vector<std::string>{author / "media/FONDO.png"});
    ASSERT_EQ(report.xmlProblems.size(), 2u);
    EXPECT_EQ(report.xmlProblems[0].file, in.questionsFile);
    EXPECT_EQ(report.xmlProblems[0].kind, TXMLFileKind::Questions);
    EXPECT_EQ(report.xmlProblems[0].read.outcome, TXMLPickOutcome::WrongRoot);
    EXPECT_EQ(report.xmlProblems[1].file, in.boardFile);
    EXPECT_EQ(report.xmlProblems[1].read.outcome, TXMLPickOutcome::NotLoaded);
    EXPECT_FALSE(GameComplete(report));

    // A run with nothing left out is complete, and a rerun that keeps the engine is still
    // complete.
    TGameReport clean;
    CreateGame(defaultInputs(), clean);
    EXPECT_TRUE(GameComplete(clean));
    CreateGame(defaultInputs(), clean); // the engine is kept now: still complete
    EXPECT_TRUE(clean.engineKept);
    EXPECT_TRUE(GameComplete(clean));
}

// The page loads "vetrolo.swf" whatever the engine's name: a game without it is incomplete,
// and said so once.
TEST_F(GameCreation, TheEngineThePageLoadsMustBeInTheGame)
{
    WriteTestFile(root.path() / "motor.swf", "another engine");
    ASSERT_EQ(::mkfifo((root.path() / "pipe.swf").c_str(), 0600), 0);
    struct TCase {
        const char* what;
        std::string engine;
        bool pageEngineMissing;
        std::size_t missingInputs, failed;
    };
    // Another name gives a copied engine the page does not load, reported as pageEngineMissing. A
    // missing engine is reported only as a missing input, and a pipe only as a failed copy. Each
    // makes the game incomplete.
    const TCase cases[] = {
        {"another name", root / "motor.swf", true, 0, 0},
        {"a missing engine", root / "none.swf", false, 1, 0},
        {"a pipe", root / "pipe.swf", false, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dest);
        fs::create_directory(dest);
        TGameInputs in = defaultInputs();
        in.engine = c.engine;
        TGameReport report;
        CreateGame(in, report);
        EXPECT_EQ(report.pageEngineMissing, c.pageEngineMissing ? (dest / "vetrolo.swf").string() : std::string());
        EXPECT_EQ(report.missingInputs.size(), c.missingInputs);
        EXPECT_EQ(report.failed.size(), c.failed);
        if (c.failed) {
            EXPECT_EQ(report.failed[0].reason.kind, TFailureKind::NotRegularFile);
        }
        EXPECT_FALSE(GameComplete(report));
    }
    // A vetrolo.swf left there by an earlier run is what the page loads.
    WriteTestFile(dest / "vetrolo.swf", "FWS engine 1");
    TGameInputs in = defaultInputs();
    in.engine = root / "motor.swf";
    TGameReport report;
    // With vetrolo.swf already in the destination, an engine under another name still gives a
    // complete game, and nothing counts as kept in its place.
    CreateGame(in, report);
    EXPECT_TRUE(GameComplete(report));
    EXPECT_FALSE(report.engineKeptDiffers) << "another name: nothing was kept in its place";

    // An engine that is no Flash movie, copied or kept, starts no game.
    for (const char* bytes : {"\x89PNG\r\n\x1a\n a picture renamed", "FWS"}) {
        // A PNG signature and the three letters FWS alone are both flagged as no Flash movie.
        SCOPED_TRACE(bytes);
        fs::remove_all(dest);
        fs::create_directory(dest);
        WriteTestFile(program / "vetrolo.swf", bytes);
        CreateGame(defaultInputs(), report);
        EXPECT_EQ(report.engineNotFlash, (dest / "vetrolo.swf").string());
        EXPECT_FALSE(GameComplete(report));
    }
    // With the program's engine restored, the destination's copy from the last loop is kept, and
    // it is still flagged, since only what is in the destination counts.
    WriteTestFile(program / "vetrolo.swf", "FWS engine 1");
    CreateGame(defaultInputs(), report);
    EXPECT_TRUE(report.engineKept);
    EXPECT_EQ(report.engineNotFlash, (dest / "vetrolo.swf").string()) << "the one kept is still no movie";
    EXPECT_FALSE(GameComplete(report));
}

// Every name from the inputs alone, without the file system.
TEST(GameNamesTest, FromTheInputsAlone)
{
    // Each case spells out every derived name, so a change to any one of them shows here.
    struct TCase {
        TPathRules rules;
        const char* destination;
        const char* gameName;
        const char* engine;
        TGameNames expected;
    };
    const TCase cases[] = {
        {TPathRules::Posix(), "/d", "xogo.html", "vetrolo.swf",
         {.destination = "/d", .destinationFolder = "/d", .baseName = "xogo", .pageName = "xogo.html", .pagePath = "/d/xogo.html",
          .pageAddress = "xogo.html", .engineSource = "/p/vetrolo.swf", .engineTarget = "/d/vetrolo.swf",
          .questionsFolderName = "xogopreg", .boardFolderName = "xogotaboleiro", .questionsFolder = "/d/xogopreg",
          .boardFolder = "/d/xogotaboleiro", .questionsFileName = "q.xml", .boardFileName = "t.xml",
          .questionsCopy = "/d/xogopreg/q.xml", .boardCopy = "/d/xogotaboleiro/t.xml",
          .pageEngine = "/d/vetrolo.swf", .playerTarget = "/d/ruffle"}},
        {TPathRules::Posix(), "/d/", "mi xogo", "/e/motor.swf",
         {.destination = "/d", .destinationFolder = "/d", .baseName = "mi xogo", .pageName = "mi xogo.html", .pagePath = "/d/mi xogo.html",
          .pageAddress = "mi xogo.html", .engineSource = "/e/motor.swf", .engineTarget = "/d/motor.swf",
          .questionsFolderName = "mi xogopreg", .boardFolderName = "mi xogotaboleiro",
          .questionsFolder = "/d/mi xogopreg", .boardFolder = "/d/mi xogotaboleiro", .questionsFileName = "q.xml",
          .boardFileName = "t.xml", .questionsCopy = "/d/mi xogopreg/q.xml",
          .boardCopy = "/d/mi xogotaboleiro/t.xml", .pageEngine = "/d/vetrolo.swf", .playerTarget = "/d/ruffle"}},
        {TPathRules::Windows(), "C:\\", "a\\b.htm", "vetrolo.swf",
         {.destination = "C:", .destinationFolder = "C:", .baseName = "a\\b", .pageName = "a\\b.html", .pagePath = "C:\\a\\b.html",
          .pageAddress = "a/b.html", .engineSource = "/p\\vetrolo.swf", .engineTarget = "C:\\vetrolo.swf",
          .questionsFolderName = "a\\bpreg", .boardFolderName = "a\\btaboleiro", .questionsFolder = "C:\\a\\bpreg",
          .boardFolder = "C:\\a\\btaboleiro", .questionsFileName = "q.xml", .boardFileName = "t.xml",
          .questionsCopy = "C:\\a\\bpreg\\q.xml", .boardCopy = "C:\\a\\btaboleiro\\t.xml",
          .pageEngine = "C:\\vetrolo.swf", .playerTarget = "C:\\ruffle"}},
        // A root destination: the names below it keep one separator, and the folder to open
        // and flush is the root itself, not an empty path.
        {TPathRules::Posix(), "/", "xogo.html", "vetrolo.swf",
         {.destination = "", .destinationFolder = "/", .baseName = "xogo", .pageName = "xogo.html",
          .pagePath = "/xogo.html", .pageAddress = "xogo.html", .engineSource = "/p/vetrolo.swf",
          .engineTarget = "/vetrolo.swf", .questionsFolderName = "xogopreg", .boardFolderName = "xogotaboleiro",
          .questionsFolder = "/xogopreg", .boardFolder = "/xogotaboleiro", .questionsFileName = "q.xml",
          .boardFileName = "t.xml", .questionsCopy = "/xogopreg/q.xml", .boardCopy = "/xogotaboleiro/t.xml",
          .pageEngine = "/vetrolo.swf", .playerTarget = "/ruffle"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.gameName);
        TGameInputs in;
        in.rules = c.rules;
        in.destination = c.destination;
        in.gameName = c.gameName;
        in.engine = c.engine;
        // The program folder ends in a separator, and a bare engine name is joined to it with one.
        in.programDir = "/p/";
        in.questionsFile = "/a/q.xml";
        in.boardFile = "/a/t.xml";
        // The names come from the inputs alone, so none of these paths needs to exist.
        const TGameNames n = GameNames(in);
        const TGameNames& e = c.expected;
        EXPECT_EQ(n.destination, e.destination);
        EXPECT_EQ(n.destinationFolder, e.destinationFolder);
        EXPECT_EQ(n.baseName, e.baseName);
        EXPECT_EQ(n.pageName, e.pageName);
        EXPECT_EQ(n.pagePath, e.pagePath);
        EXPECT_EQ(n.pageAddress, e.pageAddress);
        EXPECT_EQ(n.engineSource, e.engineSource);
        EXPECT_EQ(n.engineTarget, e.engineTarget);
        EXPECT_EQ(n.questionsFolderName, e.questionsFolderName);
        EXPECT_EQ(n.boardFolderName, e.boardFolderName);
        EXPECT_EQ(n.questionsFolder, e.questionsFolder);
        EXPECT_EQ(n.boardFolder, e.boardFolder);
        EXPECT_EQ(n.questionsFileName, e.questionsFileName);
        EXPECT_EQ(n.boardFileName, e.boardFileName);
        EXPECT_EQ(n.questionsCopy, e.questionsCopy);
        EXPECT_EQ(n.boardCopy, e.boardCopy);
        EXPECT_EQ(n.pageEngine, e.pageEngine);
        EXPECT_EQ(n.playerTarget, e.playerTarget);
    }
}

TEST(GameInputs, EveryTextMustHoldSomething)
{
    // Every text field is filled, and the media lists are left empty.
    const auto complete = [] {
        TGameInputs in;
        in.questionsFile = "q";
        in.boardFile = "t";
        in.engine = "vetrolo.swf";
        in.gameName = "xogo.html";
        in.destination = "d";
        return in;
    };
    EXPECT_TRUE(GameInputsComplete(complete()));
    // Pointers to the five text members, so one loop can empty or blank each in turn while the
    // others stay filled.
    std::string TGameInputs::*fields[] = {&TGameInputs::questionsFile, &TGameInputs::boardFile, &TGameInputs::engine,
                                          &TGameInputs::gameName, &TGameInputs::destination};
    for (auto field : fields) {
        TGameInputs in = complete();
        in.*field = "";
        EXPECT_FALSE(GameInputsComplete(in));
        in.*field = " ";
        EXPECT_TRUE(GameInputsComplete(in)) << "blanks count as text";
    }
    TGameInputs lists = complete();
    lists.questionsMedia.Clear();
    EXPECT_TRUE(GameInputsComplete(lists)) << "the lists are not checked";
}

TEST(GameInputs, WhatCountsAsAMissingMediaEntry)
{
    TTempFolder folder;
    WriteTestFile(folder / "a.png", "a");
    fs::create_directory(folder / "sub");
    fs::create_symlink(folder / "gone.png", folder / "dangling.png");
    const std::string xmlFolder = folder.path().string() + "/";
    // An existing file, a folder, and the XML folder given with a trailing slash are not missing.
    // A missing name, a link to a missing file, and a path through a file are missing.
    const std::pair<std::string, bool> cases[] = {
        {folder / "a.png", false},       {folder / "sub", false},         {xmlFolder, false},
        {folder / "none.png", true},     {folder / "dangling.png", true}, {folder / "a.png/x", true},
    };
    for (const auto& [entry, missing] : cases) {
        TExaminedFile file(entry);
        EXPECT_EQ(CheckMediaEntry(entry, xmlFolder, true, false, file).target == TEntryTarget::Missing, missing) << entry;
    }
}

} // namespace

TEST_F(GameCreation, WithThePlayerTheGameCarriesItAndThePageLoadsIt)
{
    // A player folder of four files and a subfolder; the subfolder is not copied.
    WriteTestFile(program / "ruffle/ruffle.js", "/* player */");
    WriteTestFile(program / "ruffle/core.ruffle.1.js", "/* core */");
    WriteTestFile(program / "ruffle/a1.wasm", std::string("\0asm", 4));
    WriteTestFile(program / "ruffle/LICENSE_MIT", "MIT");
    fs::create_directory(program / "ruffle/notes"); // not a file: not copied

    // The same game built once without the player, for a byte-for-byte comparison.
    const fs::path plainDest = root.path() / "sen-reprodutor";
    fs::create_directory(plainDest);
    TGameInputs plainInputs = defaultInputs();
    plainInputs.destination = plainDest.string();
    TGameReport plainReport;
    CreateGame(plainInputs, plainReport);

    TGameInputs in = defaultInputs();
    in.playerFolder = (program / "ruffle").string();
    TGameReport report;
    CreateGame(in, report);

    std::map<std::string, std::string> withPlayer = FolderFiles(dest);
    const std::map<std::string, std::string> without = FolderFiles(plainDest);
    EXPECT_EQ(without.at("xogo.html"), page("xogo")) << "without the player the page is the plain one";
    EXPECT_EQ(without.count("ruffle/ruffle.js"), 0u);

    EXPECT_EQ(withPlayer["ruffle/ruffle.js"], "/* player */");
    EXPECT_EQ(withPlayer["ruffle/core.ruffle.1.js"], "/* core */");
    EXPECT_EQ(withPlayer["ruffle/a1.wasm"], std::string("\0asm", 4));
    EXPECT_EQ(withPlayer["ruffle/LICENSE_MIT"], "MIT");
    EXPECT_FALSE(fs::exists(dest / "ruffle/notes"));
    const std::string plainPage = page("xogo");
    // The player's page is the plain page with PlayerScriptLine inserted just before </head>.
    const std::size_t headEnd = plainPage.find("</head>");
    EXPECT_EQ(withPlayer["xogo.html"],
              plainPage.substr(0, headEnd) + PlayerScriptLine() + plainPage.substr(headEnd));

    // Apart from the player and its one line, the two games are the same, byte for byte.
    for (const char* name : {"ruffle/ruffle.js", "ruffle/core.ruffle.1.js", "ruffle/a1.wasm", "ruffle/LICENSE_MIT", "xogo.html"})
        withPlayer.erase(name);
    // Every other file, the engine, the XML files and the media, matches the game without the
    // player.
    std::map<std::string, std::string> rest = without;
    rest.erase("xogo.html");
    EXPECT_EQ(withPlayer, rest);

    const std::string d = dest.string();
    const std::vector<std::string> targets = targetsOf(report);
    // The player's files are the last four copies, in byte order of their names, so the uppercase
    // LICENSE_MIT comes first.
    EXPECT_EQ(std::vector<std::string>(targets.end() - 4, targets.end()),
              (std::vector<std::string>{d + "/ruffle/LICENSE_MIT", d + "/ruffle/a1.wasm", d + "/ruffle/core.ruffle.1.js",
                                        d + "/ruffle/ruffle.js"}));
    EXPECT_TRUE(report.failed.empty());
    EXPECT_TRUE(report.missingInputs.empty());

    // A later build brings the player's files up to date.
    WriteTestFile(program / "ruffle/ruffle.js", "/* player 2 */");
    // A rerun copies the player's files again, picking up the changed script.
    CreateGame(in, report);
    EXPECT_EQ(ReadTestFile(dest / "ruffle/ruffle.js"), "/* player 2 */");
}

TEST_F(GameCreation, APlayerFolderWithoutItsScriptIsAMissingInput)
{
    fs::create_directories(program / "ruffle");
    TGameInputs in = defaultInputs();
    in.playerFolder = (program / "ruffle").string();
    TGameReport report;
    CreateGame(in, report);
    // A player folder without ruffle.js counts as a missing input and no ruffle folder is made,
    // yet the page still refers to the script.
    EXPECT_EQ(report.missingInputs, std::vector<std::string>{(program / "ruffle/ruffle.js").string()});
    EXPECT_FALSE(fs::exists(dest / "ruffle"));
    EXPECT_NE(ReadTestFile(dest / "xogo.html").find("ruffle/ruffle.js"), std::string::npos);
}

namespace {

// A run stopped part way, from another thread, as the window's "Cancelar" stops it: the file
// being written is dropped, no page is written, and the report says the game is unfinished.
TEST_F(GameCreation, AStoppedRunLeavesNoCutFileAndNoPage)
{
    // 48 MiB, so the copy lasts long enough for the other thread to stop it part way.
    std::string big(48 << 20, 'x');
    WriteTestFile(author / "media/grande.png", big);
    TGameInputs in = defaultInputs();
    in.questionsMedia.Add(author / "media/grande.png");
    TCreateProgress progress;
    // Waits until progress.done passes 8 MiB, then sets cancel, which the run sees while it is
    // still copying the big file.
    std::thread stopper([&progress] {
        // Once the big copy is under way: past the small files, which come first.
        while (progress.done < (8u << 20))
            std::this_thread::yield();
        progress.cancel = true;
    });
    TGameReport report;
    CreateGame(in, report, &progress);
    stopper.join();
    EXPECT_TRUE(report.cancelled);
    EXPECT_FALSE(GameComplete(report));
    // total covers every file planned, so it is above the 48 MiB of the big file alone.
    EXPECT_GT(progress.total, std::uint64_t{48} << 20);
    EXPECT_FALSE(fs::exists(dest / "xogo.html"));
    EXPECT_FALSE(fs::exists(dest / "xogopreg/grande.png"));
    // No file with .quelvor- in its name is left, and each copy the report lists holds its
    // source's full content.
    for (const auto& [name, bytes] : FolderFiles(dest)) {
        EXPECT_EQ(name.find(".quelvor-"), std::string::npos) << name;
        for (const TCopyDone& copy : report.copied)
            if (copy.target == (dest / name).string()) {
                EXPECT_EQ(bytes, ReadTestFile(copy.source)) << "a copy the report names is whole";
            }
    }
}

} // namespace

// quelvor-cli build, run as a program: the sample game into real folders, and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cli_run.h"
#include "testsounds.h"

namespace fs = std::filesystem;

namespace {

// Adjacent literals join, so this is the examples folder fixed at build time with "/mostra/"
// added; the trailing slash lets file names be appended directly.
const std::string kSample = QUELVOR_EXAMPLES_DIR "/mostra/";

// The least a build needs: both XML files of the sample game and a destination. Tests append other
// options after these.
std::vector<std::string> sampleArgs(const std::string& dest)
{
    return {"build", "--questions", kSample + "preguntas.xml", "--board", kSample + "taboleiro.xml", "--dest", dest};
}

TEST(CliBuild, SampleGameWithTheWindowsDefaults)
{
    const ScratchDir dir;
    const fs::path dest = dir.path() / "destino";
    // The destination exists before the run, as each build test here makes it first.
    fs::create_directory(dest);
    // RunCli gives back the program's exit status and both outputs; status 0 with nothing on
    // stderr is a complete game.
    const CliResult r = RunCli(sampleArgs(dest.string()));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");

    // The expected tree holds the engine taken from beside the program and the page equal byte for
    // byte to a fixture. Each XML file is copied unchanged into the folder named by the game's
    // name, "xogo", plus "preg" or "taboleiro".
    std::map<std::string, std::string> expected{
        {"vetrolo.swf", ReadFile(fs::path(QUELVOR_CLI_PATH).parent_path() / "vetrolo.swf")},
        {"xogo.html", ReadFile(QUELVOR_PAGE_FIXTURE)},
        {"xogopreg/preguntas.xml", ReadFile(kSample + "preguntas.xml")},
        {"xogotaboleiro/taboleiro.xml", ReadFile(kSample + "taboleiro.xml")},
    };
    // "\xC3\xA1" is the UTF-8 form of "á", so this name holds a non-ASCII letter and a space.
    for (const char* name : {"intro.mp3", "ben.mp3", "mal.mp3", "acerto.mp3", "erro.mp3", "pregunta1.mp3", "pregunta2.mp3",
                             "\xC3\xA1rbore grande.png", "castelo.png"})
        expected[std::string("xogopreg/") + name] = ReadFile(kSample + "media/" + name);
    for (const char* name : {"fondo.png", "logo.png", "botonson.png", "axuda.png", "tabol.png", "marcador.png", "crono.png",
                             "botonpreguntas.png", "marco.png", "peza1.png", "peza2.png"})
        expected[std::string("xogotaboleiro/") + name] = ReadFile(kSample + "media/" + name);
    // The three bytes "FWS" begin an uncompressed SWF file, so the engine compared below must
    // begin as such a file does.
    EXPECT_EQ(expected["vetrolo.swf"].substr(0, 3), "FWS") << "the stand-in engine lies beside the program";
    // FilesUnder maps each path relative to the destination to its contents, so equality also
    // rules out any extra file.
    EXPECT_EQ(FilesUnder(dest), expected);

    const std::vector<std::string> lines = LinesOf(r.out);
    ASSERT_FALSE(lines.empty());
    // The report begins by naming the destination and ends by naming the page.
    EXPECT_EQ(lines.front(), "destination \"" + dest.string() + "\"");
    EXPECT_EQ(lines.back(), "page \"" + dest.string() + "/xogo.html\"");
    std::size_t copies = 0;
    // rfind at position 0 is a prefix test, and the bool adds 0 or 1 to the count.
    for (const std::string& line : lines)
        copies += line.rfind("copied \"", 0) == 0;
    // The expected tree holds 24 files: the engine, the page, two XML files, 9 question media and
    // 11 board media. Every file but the page is reported copied, so 23 lines.
    EXPECT_EQ(copies, expected.size() - 1); // everything but the page
    // Under the default environment the report quotes source and target paths as their bytes, the
    // UTF-8 name included.
    EXPECT_NE(r.out.find("copied \"" + kSample + "media/\xc3\xa1rbore grande.png\" \"" + dest.string() +
                         "/xogopreg/\xc3\xa1rbore grande.png\"\n"),
              std::string::npos)
        << r.out;

    // A second run into the filled destination succeeds, says it kept the engine, and leaves the
    // same tree.
    const CliResult again = RunCli(sampleArgs(dest.string()));
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("kept engine already in the destination\n"), std::string::npos) << again.out;
    EXPECT_EQ(FilesUnder(dest), expected);
}

// A fresh machine, a container or a chroot starts with no locale at all; the sample game's
// "árbore grande.png" must come out the same as under a UTF-8 one. The report names it as it
// is under a UTF-8 locale, and in escapes where the terminal would show its bytes as garbage.
TEST(CliBuild, SampleGameIsTheSameWhateverTheLocale)
{
    const ScratchDir dir;
    // For each environment, this keeps the built tree and the report with that run's destination
    // path taken out.
    std::map<std::string, std::map<std::string, std::string>> games;
    std::map<std::string, std::string> reports;
    // The map runs the environments in name order: none, posix, utf8.
    const std::map<std::string, std::vector<std::string>> environments{
        {"none", {}}, // env -i
        {"posix", {"LC_ALL=POSIX"}},
        {"utf8", {"LANG=C.UTF-8"}},
    };
    for (const auto& [name, environment] : environments) {
        const fs::path dest = dir.path() / name;
        fs::create_directory(dest);
        std::vector<std::string> args = sampleArgs(dest.string());
        // The player option goes into all three runs alike, so the runs differ only in their
        // environment.
        args.push_back("--with-player");
        const CliResult r = RunCli(args, environment);
        ASSERT_EQ(r.status, 0) << name << '\n' << r.out << r.err;
        EXPECT_EQ(r.err, "") << name;
        games[name] = FilesUnder(dest);
        std::string report = r.out;
        // Each run writes into its own folder, so every occurrence of its path becomes DEST and
        // the three reports can then be compared as text.
        for (std::size_t at; (at = report.find(dest.string())) != std::string::npos;)
            report.replace(at, dest.string().size(), "DEST");
        reports[name] = report;
    }
    // The files built must not depend on the locale; the non-ASCII name is checked by name just
    // below.
    EXPECT_EQ(games["none"], games["utf8"]);
    EXPECT_EQ(games["posix"], games["utf8"]);
    EXPECT_EQ(games["none"].count("xogopreg/\xC3\xA1rbore grande.png"), 1u);
    // Under UTF-8 the report quotes the name as its bytes.
    const std::string copied = "copied \"" + kSample + "media/\xC3\xA1rbore grande.png\" \"DEST/xogopreg/\xC3\xA1rbore grande.png\"\n";
    EXPECT_NE(reports["utf8"].find(copied), std::string::npos) << reports["utf8"];
    std::string escaped = reports["utf8"];
    // Without a UTF-8 locale, each "á" is expected as the eight characters \xc3\xa1 in lower-case
    // hex, so the other reports may differ from the UTF-8 one only there.
    for (std::size_t at; (at = escaped.find("\xC3\xA1")) != std::string::npos;)
        escaped.replace(at, 2, "\\xc3\\xa1");
    EXPECT_EQ(reports["none"], escaped);
    EXPECT_EQ(reports["posix"], escaped);
}

TEST(CliBuild, NameColourAndEngineOptions)
{
    const ScratchDir dir;
    // write returns the full path of the file it made in the scratch folder.
    const std::string engine = dir.write("motor.swf", "another engine");
    // The destination is the scratch folder itself, trailing slash included, so the game lands
    // beside motor.swf.
    std::vector<std::string> args = sampleArgs(dir.path().string() + "/");
    // The colour is given in mixed case and must reach the page upper-cased after a "#"; the name
    // holds a space.
    args.insert(args.end(), {"--name", "mi xogo", "--colour", "1a2B3c", "--engine", engine});
    const CliResult r = RunCli(args);
    // The page still loads vetrolo.swf, which the game lacks: built, but incomplete.
    ASSERT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.out.find("not found \"" + dir.path().string() + "/vetrolo.swf\": the engine the page loads\n"),
              std::string::npos)
        << r.out;
    // The engine given lies inside the destination and must come out unchanged.
    EXPECT_EQ(ReadFile(dir.path() / "motor.swf"), "another engine");
    // The media folders are the game's name followed by "preg" and "taboleiro", space and all.
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "mi xogopreg/castelo.png"));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "mi xogotaboleiro/marco.png"));
    const std::string page = ReadFile(dir.path() / "mi xogo.html");
    // The page's lines end in CRLF.
    EXPECT_NE(page.find("<body bgcolor=\"#1A2B3C\">\r\n"), std::string::npos) << page;
    // The engine is handed both XML files by paths relative to the page, joined by "&".
    EXPECT_NE(page.find("value=\"xogo=mi xogotaboleiro/taboleiro.xml&preguntas=mi xogopreg/preguntas.xml\">\r\n"),
              std::string::npos)
        << page;
    // The page still loads vetrolo.swf whatever --engine named, which is why the run above exits
    // 3.
    EXPECT_NE(page.find("data=\"vetrolo.swf\""), std::string::npos);
}

TEST(CliBuild, MissingMediaIsReportedAndTheGameStillMade)
{
    const ScratchDir dir;
    // intro names a file that does not exist, while ben names the questions file itself, which
    // does.
    const std::string q = dir.write("q.xml", "<xogo a='1'><intro son='none.wav'/><ben son='q.xml'/></xogo>");
    // An empty logo names nothing. A marco holding only a comment offers the folder entry, which
    // must not be reported missing.
    const std::string t = dir.write("t.xml", "<config><logo/><marco><!--x--></marco></config>");
    fs::create_directory(dir.path() / "d");
    const CliResult r = RunCli({"build", "--questions", q, "--board", t, "--dest", (dir.path() / "d").string()});
    // Status 3 is a game built but lacking something, and its report says "incomplete game".
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.out.find("incomplete game\n"), std::string::npos) << r.out;
    const std::vector<std::string> lines = LinesOf(r.out);
    // The missing file is reported by its name joined to the questions file's folder.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "missing \"" + (dir.path() / "none.wav").string() + "\""), lines.end())
        << r.out;
    EXPECT_EQ(r.out.find("missing \"" + dir.path().string() + "/\""), std::string::npos) << "a folder entry is no miss";
    // The page is written despite the missing medium.
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "d/xogo.html"));
}

// A game built but lacking something exits 3, with the report line that says what; the
// folder is still made.
TEST(CliBuild, AnIncompleteGameExitsThree)
{
    struct TCase {
        const char* what;
        const char* questions;
        const char* board;
        std::vector<std::string> extra;
        std::string line; // in the report; DIR stands for the scratch folder
    };
    // Each case breaks one rule: a questions file with the board's root, two names alike but for
    // letter case, one file name from two folders, a medium sharing the XML copy's name, and an
    // engine path that does not exist.
    const TCase cases[] = {
        {"a board file given as the questions file", "<config/>", "<config/>", {},
         "wrong root \"DIR/q.xml\" expected \"xogo\", so it names no media"},
        {"names that differ only in letter case", "<xogo a='1'><intro son='A.png'/><ben son='a.png'/></xogo>",
         "<config/>", {}, "not copied \"DIR/a.png\": differs only in letter case from \"DIR/A.png\""},
        {"one file name in two folders", "<xogo a='1'><intro son='x/c.png'/><ben son='y/c.png'/></xogo>", "<config/>", {},
         "replaced \"DIR/d/xogopreg/c.png\": the copy of \"DIR/x/c.png\" by that of \"DIR/y/c.png\""},
        {"a medium named like the XML file", "<xogo a='1'><intro son='sub/q.xml'/></xogo>", "<config/>", {},
         "failed \"DIR/sub/q.xml\" \"DIR/d/xogopreg/q.xml\" \"the target is the game's copy of its XML file\""},
        {"no engine", "<xogo a='1'/>", "<config/>", {"--engine", "DIR/none.swf"}, "not found \"DIR/none.swf\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchDir dir;
        const std::string d = dir.path().string();
        // Replaces each "DIR" in the text with the scratch folder's path, in the expected lines
        // and in the extra arguments alike.
        const auto inDir = [&](std::string text) {
            for (std::size_t at; (at = text.find("DIR")) != std::string::npos;)
                text.replace(at, 3, d);
            return text;
        };
        // Every case gets the same five media, each holding its own name, so a replaced copy shows
        // in its contents.
        for (const char* name : {"A.png", "a.png", "x/c.png", "y/c.png", "sub/q.xml"})
            dir.write(name, name);
        // The questions file is always q.xml, so its copy xogopreg/q.xml is what a medium named
        // sub/q.xml would land on.
        std::vector<std::string> args{"build", "--questions", dir.write("q.xml", c.questions), "--board",
                                      dir.write("t.xml", c.board), "--dest", d + "/d"};
        for (const std::string& arg : c.extra)
            args.push_back(inDir(arg));
        fs::create_directory(dir.path() / "d");
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        const std::vector<std::string> lines = LinesOf(r.out);
        // The expected text must be a whole line of the report, not part of one.
        EXPECT_NE(std::find(lines.begin(), lines.end(), inDir(c.line)), lines.end()) << r.out;
        ASSERT_FALSE(lines.empty());
        // Whatever the cause, the report ends with "incomplete game".
        EXPECT_EQ(lines.back(), "incomplete game");
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "d/xogo.html"));
        // In every case the XML copy still holds the author's text, the clash with sub/q.xml
        // included.
        EXPECT_EQ(ReadFile(dir.path() / "d/xogopreg/q.xml"), c.questions);
    }
}

// The page is never written over one of the author's files: nothing of the game is then
// usable, so the exit status says that nothing was built.
TEST(CliBuild, APageOverASourceOrTheAuthorsOwnPageExitsOne)
{
    const ScratchDir dir;
    // The questions file is written as pq/xogo.html and the destination is pq, so the default page
    // path is the questions file itself.
    const std::string q = dir.write("pq/xogo.html", "<xogo a='1'/>");
    const std::string t = dir.write("t.xml", "<config/>");
    const CliResult r = RunCli({"build", "--questions", q, "--board", t, "--dest", (dir.path() / "pq").string()});
    EXPECT_EQ(r.status, 1) << r.out;
    // The quotes around the path are escaped inside the quoted message.
    EXPECT_NE(r.out.find("error \"Not writing file \\\"" + q + "\\\": it is itself a source of this game\""),
              std::string::npos)
        << r.out;
    // The refused page leaves the author's file as it was.
    EXPECT_EQ(ReadFile(q), "<xogo a='1'/>");

    // A page that starts no game, the class's home page say: kept, and nothing written beside it.
    const std::string home = dir.write("web/index.html", "<html>Benvidos</html>");
    const CliResult own =
        RunCli({"build", "--questions", q, "--board", t, "--dest", (dir.path() / "web").string(), "--name", "index"});
    EXPECT_EQ(own.status, 1) << own.out;
    EXPECT_NE(own.out.find("error \"Not writing file \\\"" + home + "\\\": it is a page that starts no game"),
              std::string::npos)
        << own.out;
    // The refusal comes before anything is written: web holds only its own page, and no media
    // folder was made.
    EXPECT_EQ(FilesUnder(dir.path() / "web"), (std::map<std::string, std::string>{{"index.html", "<html>Benvidos</html>"}}));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "web/indexpreg"));
}

// Media the engine cannot load are copied all the same, listed, and make the game incomplete;
// a misnamed file the engine loads is listed and leaves it complete.
TEST(CliBuild, MediaTheEngineCannotLoad)
{
    const std::string media = QUELVOR_MEDIA_FIXTURES "/";
    struct TCase {
        const char* sound;  // fixture for the intro's sound, named "s.mp3"
        const char* picture; // fixture for the background, named "f.png"
        int status;
        const char* line;
    };
    // A WAV fixture saved as s.mp3 makes the game incomplete, with status 3. A JPEG saved as f.png
    // leaves it complete, with status 0 and a misnamed line. The names never show the format, so
    // it must come from the contents.
    const TCase cases[] = {
        {"sound.wav", "picture.png", 3, "cannot load \"DIR/s.mp3\": a WAV sound; the engine plays MP3 sounds only"},
        {"sound.mp3", "jpeg-named.png", 0, "misnamed \"DIR/f.png\": a JPEG picture named .png; rename it to .jpg and change its name in the XML file to match"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ScratchDir dir;
        const std::string d = dir.path().string();
        // Fixtures are written under fixed names whatever they hold.
        dir.write("s.mp3", ReadFile(media + c.sound));
        dir.write("f.png", ReadFile(media + c.picture));
        fs::create_directory(dir.path() / "d");
        const CliResult r = RunCli({"build", "--questions", dir.write("q.xml", "<xogo a='1'><intro son='s.mp3'/></xogo>"),
                                    "--board", dir.write("t.xml", "<config><imaxefondo>f.png</imaxefondo></config>"),
                                    "--dest", d + "/d"});
        EXPECT_EQ(r.status, c.status) << r.out;
        std::string line = c.line;
        // Each expected line holds a single DIR, so replacing the first one is enough.
        line.replace(line.find("DIR"), 3, d);
        EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << r.out;
        // Both media are copied byte for byte, whether the engine can load them or not.
        EXPECT_EQ(ReadFile(dir.path() / "d/xogopreg/s.mp3"), ReadFile(media + c.sound));
        EXPECT_EQ(ReadFile(dir.path() / "d/xogotaboleiro/f.png"), ReadFile(media + c.picture));
    }
}

// An MP3 the engine plays at the wrong speed is said by build, check and publish alike, copied
// as it is, and the game is complete; one at 44.1 kHz is said nothing of.
TEST(CliBuild, AnMP3TheEnginePlaysAtTheWrongSpeed)
{
    const ScratchDir dir;
    const std::string d = dir.path().string();
    // Two tone MP3s are made, one at 48000 Hz and one at 44100 Hz; only the first is to be
    // reported.
    MakeToneMP3(dir.path() / "alto.mp3", {48000, 1, TEncoder::FFmpeg, 64});
    MakeToneMP3(dir.path() / "ben.mp3", {44100, 1, TEncoder::Lame, 64});
    fs::create_directory(dir.path() / "d");
    const std::string q = dir.write("q.xml", "<xogo a='1'>\n<intro son='ben.mp3'/>\n<ben son='alto.mp3'/>\n</xogo>\n");
    const CliResult r = RunCli({"build", "--questions", q, "--board", dir.write("t.xml", "<config/>"), "--dest", d + "/d"});
    // A wrong speed leaves the game complete: status 0 and no "incomplete" in the report.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("wrong speed \"" + d + "/alto.mp3\": an MP3 sound at 48 kHz, which the engine plays at the "
                         "wrong speed; bring it in again with quelvor-cli import, which makes it 44.1 kHz\n"),
              std::string::npos)
        << r.out;
    // Nothing at all is said of the 44.1 kHz file.
    EXPECT_EQ(r.out.find("ben.mp3\": "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("incomplete"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir.path() / "d/xogopreg/alto.mp3"), ReadFile(dir.path() / "alto.mp3"));
    EXPECT_EQ(ReadFile(dir.path() / "d/xogopreg/ben.mp3"), ReadFile(dir.path() / "ben.mp3"));
    // check reports the file and line as a warning and still exits 0.
    const CliResult check = RunCli({"check", q});
    EXPECT_NE(check.out.find(q + ":3: warning: \"" + d + "/alto.mp3\" is an MP3 sound at 48 kHz"), std::string::npos)
        << check.out;
    EXPECT_EQ(check.status, 0);
    // Publish judges the game's own copy.
    const CliResult publish = RunCli({"publish", d + "/d", "--zip", d + "/xogo.zip"});
    EXPECT_EQ(publish.status, 0) << publish.out << publish.err;
    EXPECT_NE(publish.out.find("wrong speed \"" + fs::canonical(d + "/d").string() +
                               "/xogopreg/alto.mp3\": an MP3 sound at 48 kHz, which the engine plays at the wrong "
                               "speed; bring it in again with quelvor-cli import, which makes it 44.1 kHz\n"),
              std::string::npos)
        << publish.out;
    EXPECT_EQ(publish.out.find("ben.mp3\": "), std::string::npos) << publish.out;
}

// As in the window, a file the reader refuses names no media, and the game built without them
// is incomplete, saying why. check says the same of the same file.
TEST(CliBuild, MalformedXmlBuildsAnIncompleteGame)
{
    const ScratchDir dir;
    const std::string bad = dir.write("bad.xml", "<xogo a='1'>\n<intro>\n</xogo>\n");
    const fs::path dest = dir.path() / "d";
    fs::create_directory(dest);
    const CliResult r = RunCli({"build", "--questions", bad, "--board", kSample + "taboleiro.xml", "--dest", dest.string()});
    // The game is built all the same, with the refused file copied as it is, and exits 3.
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("not loaded \"" + bad + "\" (line 3: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("incomplete game\n"), std::string::npos);
    EXPECT_EQ(ReadFile(dest / "xogopreg/bad.xml"), "<xogo a='1'>\n<intro>\n</xogo>\n");
    // check fails the same file with status 1.
    EXPECT_EQ(RunCli({"check", bad}).status, 1);
}

TEST(CliBuild, UnwritableDestination)
{
    const ScratchDir dir;
    // A plain file in the path makes the destination impossible to create.
    const std::string plain = dir.write("plain", "a file");
    const std::string dest = plain + "/destino";
    const CliResult r = RunCli(sampleArgs(dest));
    // Exit 1: the page cannot be written either, so nothing usable was built.
    EXPECT_EQ(r.status, 1);
    // The folder that could not be made is reported once, not once for each file meant for it.
    EXPECT_NE(r.out.find("folder not made \"" + dest + "/xogopreg\": "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"" + dest + "/xogopreg/preguntas.xml\""), std::string::npos) << "said of the folder alone";
    EXPECT_NE(r.out.find("error \"Unable to create file \\\"" + dest + "/xogo.html\\\""), std::string::npos) << r.out;
    // The plain file in the way is left as it was.
    EXPECT_EQ(ReadFile(plain), "a file");
}

TEST(CliBuild, UsageErrors)
{
    const std::string q = kSample + "preguntas.xml", t = kSample + "taboleiro.xml";
    // The cases cover missing options, an option with no value, a colour with a non-hex digit or
    // with three digits, an option build does not take, a repeated destination, and an empty name.
    const std::vector<std::vector<std::string>> cases{
        {"build"},
        {"build", "--questions", q, "--board", t},
        {"build", "--questions", q, "--dest", "/tmp"},
        {"build", "--questions", q, "--board", t, "--dest"},
        {"build", "--questions", q, "--board", t, "--dest", "/tmp", "--colour", "12345G"},
        {"build", "--questions", q, "--board", t, "--dest", "/tmp", "--colour", "FFF"},
        {"build", "--questions", q, "--board", t, "--dest", "/tmp", "--size", "2"},
        {"build", "--questions", q, "--board", t, "--dest", "/tmp", "--dest", "/var"},
        {"build", "--questions", q, "--board", t, "--dest", "/tmp", "--name", ""},
    };
    for (const auto& args : cases) {
        // The trace shows only the argument count, which several cases share.
        SCOPED_TRACE(args.size());
        const CliResult r = RunCli(args);
        // Usage errors exit 2, leave stdout empty and print the usage on stderr.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: quelvor-cli build --questions FILE --board FILE --dest DIR"), std::string::npos)
            << r.err;
    }
}

} // namespace

namespace {

// A game name that would write outside the destination, or leave the game without a name, is
// refused before anything is written; a name cut at a dot says what the game is called.
TEST(CliBuild, TheGameNameStaysInsideTheDestination)
{
    const ScratchDir dir;
    const fs::path dest = dir.path() / "destino";
    fs::create_directory(dest);
    // "../notas" plus ".html" would be this very file, beside the destination.
    dir.write("notas.html", "the author's notes");
    // Each name leaves the destination or names no file: a parent step, an absolute path, a
    // backslash, a drive-style colon, the two dot names, and a bare extension.
    for (const char* name : {"../notas", "/dev/null", "a\\b", "c:d", ".", "..", ".html"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> args = sampleArgs(dest.string());
        args.insert(args.end(), {"--name", name});
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 1);
        std::string quoted; // the name as the message quotes it
        // The message doubles each backslash, so the name a\b is expected with two backslashes
        // between its letters.
        for (const char c : std::string(name))
            quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
        // The report must begin with this error, with nothing reported before it.
        EXPECT_EQ(r.out.rfind("error \"The game name \\\"" + quoted + "\\\" ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("nothing built\n"), std::string::npos);
        // Neither the destination nor the folder around it gains anything, and the notes stay as
        // they were.
        EXPECT_TRUE(fs::is_empty(dest));
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            beside.push_back(entry.path().filename().string());
        std::sort(beside.begin(), beside.end());
        EXPECT_EQ(beside, (std::vector<std::string>{"destino", "notas.html"}));
        EXPECT_EQ(ReadFile(dir.path() / "notas.html"), "the author's notes");
    }

    std::vector<std::string> args = sampleArgs(dest.string());
    // For "Unidade 3.2" the page is "Unidade 3.html": its ".2" is taken as an extension and
    // dropped, the report says so, and the run exits 0.
    args.insert(args.end(), {"--name", "Unidade 3.2"});
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("page \"" + dest.string() + "/Unidade 3.html\" (the name's \".2\" was taken for an extension)\n"),
              std::string::npos)
        << r.out;
}

// The same file gets the same verdict from check and from a build: what check fails, a build
// makes an incomplete game of, and what check passes builds complete.
TEST(CliBuild, CheckAndBuildAgreeOnEachFile)
{
    const ScratchDir dir;
    // The picture is written under imaxes and later moved to q/imaxes, beside the questions file
    // at q/preguntas.xml.
    dir.write("imaxes/foto.png", ReadFile(QUELVOR_MEDIA_FIXTURES "/picture.png"));
    // This file lies outside the questions folder, reached by "../segredo".
    dir.write("segredo", "root:x:0:0::/root:/bin/bash\n");
    const std::string board = kSample + "taboleiro.xml";
    struct TCase {
        const char* what;
        std::string questions;
        bool complete;
    };
    // A UTF-16 little-endian byte order mark, then the root element with a zero byte after each
    // character: 16 bytes in all.
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("<\0x\0o\0g\0o\0/\0>\0", 14);
    // A complete case must pass check with 0 and build with 0; any other must fail check with 1
    // and build incomplete with 3. "../q/imaxes/foto.png" leaves the folder and comes back in, and
    // counts as complete. A root without attributes is complete only while it names no media.
    const TCase cases[] = {
        {"a whole file", "<xogo a='1'><preguntas><pregunta><imaxe>imaxes/foto.png</imaxe></pregunta></preguntas></xogo>",
         true},
        {"an empty file", "", false},
        {"UTF-16", utf16, false},
        {"a root of neither file", "<html><body/></html>", false},
        {"a fault of the text", "<xogo a='1'><intro></xogo>", false},
        {"a folder entry", "<xogo a='1'><preguntas><pregunta><imaxe>imaxes/</imaxe></pregunta></preguntas></xogo>", false},
        {"a file from outside", "<xogo a='1'><intro son='../segredo'/></xogo>", false},
        {"a picture from outside", "<xogo a='1'><preguntas><pregunta><imaxe>../q/imaxes/foto.png</imaxe></pregunta>"
                                   "</preguntas></xogo>",
         true},
        {"a root without attributes", "<xogo><intro son='imaxes/foto.png'/></xogo>", false},
        {"a root without attributes naming nothing", "<xogo><titulo>Xogo</titulo></xogo>", true},
    };
    fs::create_directories(dir.path() / "q");
    // Moving the folder under q puts the picture in the questions file's own folder.
    fs::rename(dir.path() / "imaxes", dir.path() / "q/imaxes");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string q = dir.write("q/preguntas.xml", c.questions);
        // &c - cases is the case's index, giving each build its own folder: d0, d1 and so on.
        const fs::path dest = dir.path() / ("d" + std::to_string(&c - cases));
        fs::create_directory(dest);
        const CliResult check = RunCli({"check", q});
        const CliResult build = RunCli({"build", "--questions", q, "--board", board, "--dest", dest.string()});
        EXPECT_EQ(check.status, c.complete ? 0 : 1) << check.out;
        EXPECT_EQ(build.status, c.complete ? 0 : 3) << build.out;
    }
}

} // namespace

namespace {

// quelvor-cli publish: which page, which package, and what its exit status says.
TEST(CliPublish, PagesPackagesAndExitStatuses)
{
    const ScratchDir dir;
    const fs::path dest = dir.path() / "destino";
    fs::create_directory(dest);
    // A complete sample game to publish.
    ASSERT_EQ(RunCli(sampleArgs(dest.string())).status, 0);
    const std::string scorm = (dir.path() / "xogo-scorm.zip").string();

    CliResult r = RunCli({"publish", dest.string(), "--scorm", scorm});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The report opens with the package it made.
    EXPECT_EQ(r.out.rfind("SCORM package \"" + scorm + "\", ", 0), 0u) << r.out;
    EXPECT_TRUE(fs::is_regular_file(scorm));

    // A second game in the same destination: the page must be named.
    std::vector<std::string> second = sampleArgs(dest.string());
    // A second build named "outro" adds outro.html and its folders beside the first game.
    second.insert(second.end(), {"--name", "outro"});
    ASSERT_EQ(RunCli(second).status, 0);
    r = RunCli({"publish", dest.string(), "--zip", (dir.path() / "x.zip").string()});
    // With two pages and none named, publish exits 2, lists the pages sorted, and writes no
    // package.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("several pages in \"" + dest.string() + "\": \"outro.html\" \"xogo.html\"; name one as PAGE"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "x.zip"));

    // A game that lacks a file is packaged all the same, and says so.
    fs::remove(dest / "outropreg/intro.mp3");
    // The second game now lacks a medium: it is still packaged, but the run exits 3.
    const std::string zip = (dir.path() / "outro.zip").string();
    r = RunCli({"publish", dest.string(), "outro.html", "--zip", zip});
    EXPECT_EQ(r.status, 3) << r.out;
    // Publish names files through the canonical path of the game folder.
    EXPECT_NE(r.out.find("missing \"" + fs::canonical(dest).string() + "/outropreg/intro.mp3\"\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("incomplete game\n"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(zip));

    // Nothing written: a package inside the game it holds.
    r = RunCli({"publish", dest.string(), "xogo.html", "--scorm", (dest / "xogo.zip").string()});
    // A package inside the game folder it would hold is refused with status 1 and not written.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("nothing written\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dest / "xogo.zip"));

    // Each of these exits 2 with the usage: no package option, both options, a page that does not
    // exist, a folder that does not exist, and --scorm without its file.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"publish", dest.string()},
             {"publish", dest.string(), "xogo.html", "--scorm", scorm, "--zip", scorm},
             {"publish", dest.string(), "none.html", "--zip", scorm},
             {"publish", (dir.path() / "none").string(), "--zip", scorm},
             {"publish", dest.string(), "xogo.html", "--scorm"},
         }) {
        SCOPED_TRACE(args.size());
        const CliResult u = RunCli(args);
        EXPECT_EQ(u.status, 2);
        EXPECT_NE(u.err.find("usage: quelvor-cli publish DIR [PAGE] (--scorm FILE | --zip FILE)"), std::string::npos)
            << u.err;
    }
}

// What publish leaves out of a media folder, what it will not write over, and what an edited
// page or a game's name cannot make it do.
TEST(CliPublish, WhatIsLeftOutRefusedOrIncomplete)
{
    const ScratchDir dir;
    const fs::path dest = dir.path() / "destino";
    fs::create_directory(dest);
    ASSERT_EQ(RunCli(sampleArgs(dest.string())).status, 0);
    // Publish reports canonical paths, so the expected lines start from this path.
    const std::string game = fs::canonical(dest).string();
    // Lists the package's entries, one name per line, with the unzip program; the test depends on
    // that program.
    const auto listing = [](const std::string& zip) {
        std::string out;
        EXPECT_EQ(RunProgram({"unzip", "-Z1", zip}, out), 0) << out << "\n(the test needs Info-ZIP's unzip)";
        return LinesOf(out);
    };

    // What the engine never asks for: named, left out, and no fault of the game.
    dir.write("destino/xogopreg/.DS_Store", "Finder");
    // Together with the lines around it, this adds three things the engine never asks for: a
    // hidden file, a temporary file named as a stopped run leaves it, and a sub-folder holding a
    // file.
    dir.write("destino/xogopreg/.quelvor-999999-0123456789ab.tmp", "cut");
    dir.write("destino/xogotaboleiro/sub/notas.txt", "the author's notes");
    const std::string zip = (dir.path() / "xogo.zip").string();
    CliResult r = RunCli({"publish", dest.string(), "--zip", zip});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (const std::string& line : {"left out \"" + game + "/xogopreg/.DS_Store\": a hidden file\n",
                                    "left out \"" + game + "/xogopreg/.quelvor-999999-0123456789ab.tmp\": a file a stopped run left\n",
                                    "left out \"" + game + "/xogotaboleiro/sub\": a folder\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    const std::vector<std::string> names = listing(zip);
    EXPECT_NE(std::find(names.begin(), names.end(), "xogo/xogopreg/castelo.png"), names.end());
    // No packed name holds a hidden file or the sub-folder; the castelo.png check above shows that
    // media are packed under "xogo/".
    for (const std::string& name : names)
        EXPECT_TRUE(name.find("/.") == std::string::npos && name.find("/sub/") == std::string::npos) << name;

    // Nothing written over what is not an earlier zip; an earlier zip is replaced.
    const std::string mine = dir.write("mine.xml", "<xogo/>");
    // An author's file that is no earlier zip, and a symlink to an earlier one: publish replaces
    // neither.
    const fs::path link = dir.path() / "ligazon.zip";
    fs::create_symlink(zip, link);
    for (const std::string& file : {mine, link.string()}) {
        SCOPED_TRACE(file);
        r = RunCli({"publish", dest.string(), "--scorm", file});
        EXPECT_EQ(r.status, 1) << r.out;
        // Both are refused with status 1, and the report ends with "nothing written".
        EXPECT_NE(r.out.find(": it is not replaced\"\nnothing written\n"), std::string::npos) << r.out;
    }
    EXPECT_TRUE(ReadFile(mine) == "<xogo/>") << "the author's file was replaced";
    // The link is still a link, not a file written in its place.
    EXPECT_TRUE(fs::is_symlink(link));
    // The zip made earlier by --zip is replaced, here by a SCORM package that holds
    // imsmanifest.xml.
    EXPECT_EQ(RunCli({"publish", dest.string(), "--scorm", zip}).status, 0);
    const std::vector<std::string> replaced = listing(zip);
    EXPECT_NE(std::find(replaced.begin(), replaced.end(), "imsmanifest.xml"), replaced.end());

    // A game's name a browser cannot ask for: built incomplete, and published incomplete.
    std::vector<std::string> hash = sampleArgs(dest.string());
    // A name holding "#" is one a browser cannot ask for.
    hash.insert(hash.end(), {"--name", "h#1"});
    // The build itself already exits 3 for this name.
    ASSERT_EQ(RunCli(hash).status, 3);
    r = RunCli({"publish", dest.string(), "h#1.html", "--scorm", (dir.path() / "h.zip").string()});
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("name \"" + game + "/h#1.html\" cannot be asked for by a web browser: it holds \"#\"; rename it\n"),
              std::string::npos)
        << r.out;

    // A page edited to hand the engine files outside the game: named, not followed, not packed.
    std::string page = ReadFile(dest / "xogo.html");
    // This is the parameter the build wrote for the default game. The edit swaps it for one
    // relative path and one absolute path, both outside the game.
    const std::string built = "xogo=xogotaboleiro/taboleiro.xml&preguntas=xogopreg/preguntas.xml";
    ASSERT_NE(page.find(built), std::string::npos) << page;
    page.replace(page.find(built), built.size(), "xogo=../../../../etc/passwd&preguntas=/etc/shadow");
    dir.write("destino/xogo.html", page);
    const std::string edited = (dir.path() / "editado.zip").string();
    r = RunCli({"publish", dest.string(), "xogo.html", "--zip", edited});
    // Publish reports both paths, follows neither, and exits 3.
    EXPECT_EQ(r.status, 3) << r.out;
    for (const char* name : {"/etc/shadow", "../../../../etc/passwd"})
        EXPECT_NE(r.out.find("outside \"" + std::string(name) +
                             "\": the page hands the engine an XML file outside the game folder; not followed\n"),
                  std::string::npos)
            << r.out;
    // Every packed name stays under "xogo/", with no "etc/", no parent step and no empty path
    // part.
    for (const std::string& name : listing(edited)) {
        EXPECT_EQ(name.rfind("xogo/", 0), 0u) << name;
        EXPECT_EQ(name.find("etc/"), std::string::npos) << name;
        EXPECT_EQ(name.find("/.."), std::string::npos) << name;
        EXPECT_EQ(name.find("//"), std::string::npos) << name;
    }
}

} // namespace

// The rules that judge the media an XML file names, through check and through a build.
//
// Check is reached through its reading of a file. The cases: what is carried from outside the
// XML file's folder, entries that name a folder, a root without attributes, namesakes in any
// letter case, and names that a USB stick or the web cannot take.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "filecopy.h"
#include "gamecreation.h"
#include "mediacheck.h"
#include "mediaplacement.h"
#include "namerules.h"
#include "tempfolder.h"
#include "xmlfilecheck.h"

namespace fs = std::filesystem;

namespace {

const std::string kMedia = QUELVOR_MEDIA_FIXTURES "/";

class MediaRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteTestFile(root / "programa/vetrolo.swf", ReadTestFile(kMedia + "movie.swf"));
        WriteTestFile(root / "autor/xml/taboleiro.xml", "<config/>");
        fs::create_directories(root / "destino");
    }

    // A questions file of `media`, each an <imaxe> of one question, in autor/xml/.
    std::string questions(const std::vector<std::string>& media, const std::string& name = "preguntas.xml") const
    {
        std::string text = "<xogo titulo='t'><preguntas><pregunta>";
        for (const std::string& m : media)
            text += "<imaxe>" + m + "</imaxe>";
        text += "</pregunta></preguntas></xogo>";
        const std::string path = root / ("autor/xml/" + name);
        WriteTestFile(path, text);
        return path;
    }

    // A build of the two XML files as the window and quelvor-cli make one.
    TGameReport build(const std::string& questionsFile, const std::string& dest = {}) const
    {
        TGameInputs in;
        in.questionsFile = questionsFile;
        in.boardFile = root / "autor/xml/taboleiro.xml";
        in.engine = EngineFileName;
        in.gameName = "xogo.html";
        in.destination = dest.empty() ? root / "destino" : dest;
        in.programDir = root / "programa";
        in.rules = TPathRules::Posix();
        TXMLDoc doc;
        in.questionsRead = ReadXMLFile(doc, in.questionsFile, TXMLFileKind::Questions, in.questionsMedia);
        in.boardRead = ReadXMLFile(doc, in.boardFile, TXMLFileKind::Board, in.boardMedia);
        TGameReport report;
        CreateGame(in, report);
        return report;
    }

    TTempFolder root;
};

// Teachers share XML files and publish games: a name that climbs out of the XML file's folder
// is said, and what it reaches is carried only if it is a picture, a sound or a Flash movie.
TEST_F(MediaRules, FromOutsideTheXMLFilesFolderOnlyMediaAreCarried)
{
    WriteTestFile(root / "autor/imaxes/foto.png", ReadTestFile(kMedia + "picture.png"));
    WriteTestFile(root / "segredo", "root:$6$hash:19000:0:99999:7:::\n");
    fs::permissions(root / "segredo", fs::perms(0640));
    const std::string q = questions({"../imaxes/foto.png", "../../segredo", "../xml/../xml/taboleiro.xml"});

    const TXMLFileCheck check = CheckXMLFile(q, std::nullopt, TPathRules::Posix());
    ASSERT_EQ(check.entries.size(), 3u);
    const TEntryFindings& picture = check.entries[1].findings; // sorted: "../../segredo" first
    EXPECT_EQ(check.entries[1].name, "../imaxes/foto.png");
    EXPECT_TRUE(picture.outside);
    EXPECT_FALSE(picture.notCarried);
    const TEntryFindings& secret = check.entries[0].findings;
    EXPECT_TRUE(secret.outside);
    EXPECT_TRUE(secret.notCarried);
    EXPECT_FALSE(check.entries[2].findings.outside) << "back in its own folder";
    EXPECT_FALSE(XMLFileComplete(check));

    const TGameReport report = build(q);
    EXPECT_EQ(ReadTestFile(root / "destino/xogopreg/foto.png"), ReadTestFile(kMedia + "picture.png"));
    EXPECT_FALSE(fs::exists(root / "destino/xogopreg/segredo"));
    EXPECT_EQ(report.outside, (std::vector<std::string>{q.substr(0, q.size() - 13) + "../../segredo",
                                                        q.substr(0, q.size() - 13) + "../imaxes/foto.png"}));
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(report.failed[0].reason.kind, TFailureKind::NotMedia);
    EXPECT_FALSE(GameComplete(report));

    // A bare file name's folder is the current one: an absolute name reaches anywhere.
    TExaminedFile file(root / "segredo");
    const TEntryFindings absolute = CheckMediaEntry(root / "segredo", "", true, false, file, TPathRules::Posix());
    EXPECT_TRUE(absolute.outside);
    EXPECT_TRUE(absolute.notCarried);
}

// A link inside the XML file's folder is judged by where it leads: a shared zip of XML files
// can hold "foto.png" leading to a private file.
TEST_F(MediaRules, ALinkOutOfTheFolderIsJudgedByWhereItLeads)
{
    WriteTestFile(root / "segredo", "root:$6$hash:19000:0:99999:7:::\n");
    WriteTestFile(root / "fora/foto.png", ReadTestFile(kMedia + "picture.png"));
    WriteTestFile(root / "autor/xml/propia.png", ReadTestFile(kMedia + "picture.png"));
    fs::create_directory_symlink(root / "fora", root / "autor/xml/cartafol");
    fs::create_symlink(root / "segredo", root / "autor/xml/sombra.png");
    fs::create_symlink("../../fora/foto.png", root / "autor/xml/ligada.png");
    fs::create_symlink("propia.png", root / "autor/xml/dentro.png");
    WriteTestFile(root / "fora/notas.txt", "contrasinal: 1234\n");
    const std::string q = questions({"sombra.png", "ligada.png", "dentro.png", "cartafol/notas.txt", "cartafol/foto.png"});

    const TXMLFileCheck check = CheckXMLFile(q, std::nullopt, TPathRules::Posix());
    struct TExpected {
        const char* name;
        bool outside;
        bool notCarried;
    };
    const TExpected expected[] = {
        {"cartafol/foto.png", true, false}, {"cartafol/notas.txt", true, true}, {"dentro.png", false, false},
        {"ligada.png", true, false},        {"sombra.png", true, true},
    };
    ASSERT_EQ(check.entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(check.entries[i].name, expected[i].name);
        EXPECT_EQ(check.entries[i].findings.outside, expected[i].outside);
        EXPECT_EQ(check.entries[i].findings.notCarried, expected[i].notCarried);
    }

    const TGameReport report = build(q);
    EXPECT_FALSE(fs::exists(root / "destino/xogopreg/sombra.png"));
    EXPECT_FALSE(fs::exists(root / "destino/xogopreg/notas.txt"));
    EXPECT_EQ(ReadTestFile(root / "destino/xogopreg/ligada.png"), ReadTestFile(kMedia + "picture.png"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / "destino/xogopreg/dentro.png")));
    EXPECT_EQ(report.failed.size(), 2u);
    EXPECT_FALSE(GameComplete(report));
}

// The file judged is the file opened: a link swapped in for a picture after it was opened does
// not make it lie outside, and the secret the link leads to is never read for it; the other
// way about, a link opened is judged by where it led then.
TEST_F(MediaRules, WhereAMediumLiesIsJudgedFromWhatWasOpened)
{
    WriteTestFile(root / "segredo", "root:$6$hash:19000:0:99999:7:::\n");
    WriteTestFile(root / "autor/xml/foto.png", ReadTestFile(kMedia + "picture.png"));
    const std::string folder = root / "autor/xml/";
    const std::string entry = folder + "foto.png";
    TExaminedFile picture(entry);
    fs::rename(entry, folder + "antes.png");
    fs::create_symlink(root / "segredo", entry);
    const TEntryFindings opened = CheckMediaEntry(entry, folder, true, false, picture, TPathRules::Posix());
    EXPECT_FALSE(opened.outside);
    EXPECT_EQ(opened.kind, TMediaKind::PNG);

    TExaminedFile link(entry);
    fs::remove(entry);
    fs::rename(folder + "antes.png", entry);
    const TEntryFindings linked = CheckMediaEntry(entry, folder, true, false, link, TPathRules::Posix());
    EXPECT_TRUE(linked.outside);
    EXPECT_TRUE(linked.notCarried);
}

// A media folder already in the destination that is a link leads elsewhere: the game never
// writes through it, so nothing outside the destination changes.
TEST_F(MediaRules, AMediaFolderThatIsALinkIsNotWrittenThrough)
{
    WriteTestFile(root / "autor/xml/foto.png", ReadTestFile(kMedia + "picture.png"));
    WriteTestFile(root / "alleo/foto.png", "a teacher's own file\n");
    fs::create_directory_symlink(root / "alleo", root / "destino/xogopreg");
    const TGameReport report = build(questions({"foto.png"}));
    EXPECT_EQ(ReadTestFile(root / "alleo/foto.png"), "a teacher's own file\n");
    EXPECT_EQ(FolderNames(root / "alleo"), std::vector<std::string>{"foto.png"});
    ASSERT_EQ(report.unmadeFolders.size(), 1u);
    EXPECT_EQ(report.unmadeFolders[0].folder, root / "destino/xogopreg");
    EXPECT_EQ(report.unmadeFolders[0].reason.kind, TFailureKind::LinkInTheWay);
    EXPECT_EQ(report.unmadeFolders[0].notCopied, 2u) << "the questions file and its picture";
    EXPECT_TRUE(report.failed.empty()) << "said once, of the folder";
    EXPECT_FALSE(GameComplete(report));
    EXPECT_TRUE(fs::exists(root / "destino/xogotaboleiro/taboleiro.xml"));
}

// As cp makes them: a copy is never more open to others than its source.
TEST_F(MediaRules, ACopyKeepsItsSourcesModeLessTheUmask)
{
    const mode_t umaskWas = ::umask(022);
    struct TCase {
        fs::perms source;
        fs::perms copy;
    };
    for (const TCase& c : {TCase{fs::perms(0640), fs::perms(0640)}, TCase{fs::perms(0600), fs::perms(0600)},
                           TCase{fs::perms(0666), fs::perms(0644)}}) {
        SCOPED_TRACE(static_cast<int>(c.source));
        WriteTestFile(root / "autor/xml/foto.png", ReadTestFile(kMedia + "picture.png"));
        fs::permissions(root / "autor/xml/foto.png", c.source);
        const TGameReport report = build(questions({"foto.png"}));
        EXPECT_TRUE(GameComplete(report));
        EXPECT_EQ(fs::status(root / "destino/xogopreg/foto.png").permissions() & fs::perms::all, c.copy);
    }
    ::umask(umaskWas);
}

// An entry that names a folder copies nothing, and the engine will ask for a file that is not
// there: each form is named, and the game is incomplete.
TEST_F(MediaRules, AnEntryThatNamesAFolderIsNamed)
{
    fs::create_directories(root / "autor/xml/media");
    fs::create_directories(root / "autor/xml/foto.png");
    struct TCase {
        const char* content;
        TEntryTarget target;
    };
    const TCase cases[] = {
        {"", TEntryTarget::EmptyName},
        {"<![CDATA[foto.png]]>", TEntryTarget::EmptyName},
        {"<!-- foto.png -->", TEntryTarget::EmptyName},
        {"media/", TEntryTarget::Folder},
        {"nada/", TEntryTarget::Folder},
        {".", TEntryTarget::Folder},
        {"media", TEntryTarget::Folder},
        {"foto.png", TEntryTarget::Folder},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.content);
        const std::string q = questions({c.content});
        const TXMLFileCheck check = CheckXMLFile(q, std::nullopt, TPathRules::Posix());
        ASSERT_EQ(check.entries.size(), 1u);
        EXPECT_EQ(check.entries[0].findings.target, c.target);
        EXPECT_EQ(check.entries[0].line, 1);
        EXPECT_FALSE(XMLFileComplete(check));
        const TGameReport report = build(q);
        ASSERT_EQ(report.folders.size(), 1u);
        EXPECT_EQ(report.folders[0].emptyName, c.target == TEntryTarget::EmptyName);
        EXPECT_TRUE(report.failed.empty());
        EXPECT_FALSE(GameComplete(report));
    }
}

// A questions root without any attribute lists nothing, as the scan has it; what it would have
// named is counted, and only then is the game incomplete.
TEST_F(MediaRules, ARootWithoutAttributesSaysWhatWasNotLookedFor)
{
    WriteTestFile(root / "autor/xml/s.mp3", ReadTestFile(kMedia + "sound.mp3"));
    WriteTestFile(root / "autor/xml/con.xml", "<xogo><intro son=\"s.mp3\"/><ben son=\"s.mp3\"/></xogo>");
    WriteTestFile(root / "autor/xml/sen.xml", "<xogo><titulo>Sen medios</titulo></xogo>");
    struct TCase {
        const char* file;
        int unlisted;
    };
    for (const TCase& c : {TCase{"con.xml", 1}, TCase{"sen.xml", 0}}) {
        SCOPED_TRACE(c.file);
        const std::string path = root / ("autor/xml/" + std::string(c.file));
        const TXMLFileCheck check = CheckXMLFile(path, TXMLFileKind::Questions, TPathRules::Posix());
        EXPECT_EQ(check.read.outcome, TXMLPickOutcome::RootWithoutAttributes);
        EXPECT_EQ(check.read.unlisted, c.unlisted);
        EXPECT_EQ(check.read.rootLine, 1);
        EXPECT_TRUE(check.entries.empty());
        EXPECT_EQ(XMLFileComplete(check), c.unlisted == 0);
        const TGameReport report = build(path);
        EXPECT_EQ(GameComplete(report), c.unlisted == 0);
        EXPECT_FALSE(fs::exists(root / "destino/xogopreg/s.mp3"));
    }
}

// One media folder holds one file of a name, letter case ignored, since the game will be
// copied to disks that ignore it: of the same name the later entry stays (and the earlier is
// never written), of names that differ in letter case alone the first stays, and none takes
// the name of the XML file's copy.
TEST_F(MediaRules, OneFileOfANameInAMediaFolderLetterCaseIgnored)
{
    for (const char* name : {"a/x.png", "b/X.png", "c/x.png", "d/Q.XML", "e/foto.png", "f/Foto.png"})
        WriteTestFile(root / ("autor/xml/" + std::string(name)), ReadTestFile(kMedia + "picture.png") + name);
    const std::string q = questions({"a/x.png", "b/X.png", "c/x.png", "d/Q.XML", "e/foto.png", "f/Foto.png"}, "q.xml");

    const TXMLFileCheck check = CheckXMLFile(q, std::nullopt, TPathRules::Posix());
    std::vector<TPlace> places;
    for (const TMediaEntryCheck& e : check.entries)
        places.push_back(e.placement.place);
    EXPECT_EQ(places, (std::vector<TPlace>{TPlace::Namesake, TPlace::CaseNamesake, TPlace::Copy, TPlace::XMLCopyName,
                                           TPlace::Copy, TPlace::CaseNamesake}));
    EXPECT_EQ(check.entries[0].other, check.entries[2].entry);
    EXPECT_EQ(check.entries[1].other, check.entries[2].entry);
    EXPECT_FALSE(XMLFileComplete(check));

    const TGameReport report = build(q);
    const fs::path folder = root / "destino/xogopreg";
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"foto.png", "q.xml", "x.png"}));
    EXPECT_EQ(ReadTestFile(folder / "x.png"), ReadTestFile(kMedia + "picture.png") + "c/x.png");
    EXPECT_EQ(ReadTestFile(folder / "q.xml"), ReadTestFile(q));
    const std::string d = root / "autor/xml/";
    ASSERT_EQ(report.replaced.size(), 1u);
    EXPECT_EQ(report.replaced[0].earlier, d + "a/x.png");
    EXPECT_EQ(report.replaced[0].later, d + "c/x.png");
    ASSERT_EQ(report.caseNamesakes.size(), 2u);
    EXPECT_EQ(report.caseNamesakes[0].dropped, d + "b/X.png");
    EXPECT_EQ(report.caseNamesakes[0].kept, d + "c/x.png");
    EXPECT_EQ(report.caseNamesakes[1].dropped, d + "f/Foto.png");
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(report.failed[0].source, d + "d/Q.XML");
    EXPECT_EQ(report.failed[0].reason.kind, TFailureKind::GameXMLCopy);
    // Each name written once: the earlier "x.png" never was.
    std::vector<std::string> copied;
    for (const TCopyDone& copy : report.copied)
        copied.push_back(copy.source);
    EXPECT_EQ(std::count(copied.begin(), copied.end(), d + "a/x.png"), 0);
    EXPECT_FALSE(GameComplete(report));
}

// Two copies of one picture in two folders lose nothing when one takes the other's place; two
// different pictures of one name do.
TEST_F(MediaRules, NamesakesOfTheSameBytesAreNoFault)
{
    WriteTestFile(root / "autor/xml/a/gato.png", ReadTestFile(kMedia + "picture.png"));
    WriteTestFile(root / "autor/xml/b/gato.png", ReadTestFile(kMedia + "picture.png"));
    WriteTestFile(root / "autor/xml/a/can.png", ReadTestFile(kMedia + "picture.png"));
    WriteTestFile(root / "autor/xml/b/can.png", ReadTestFile(kMedia + "picture.png") + "outro");
    const std::string q = questions({"a/gato.png", "b/gato.png", "a/can.png", "b/can.png"});

    const TXMLFileCheck check = CheckXMLFile(q, std::nullopt, TPathRules::Posix());
    ASSERT_EQ(check.entries.size(), 4u); // sorted: a/can, a/gato, b/can, b/gato
    EXPECT_EQ(check.entries[0].placement.place, TPlace::Namesake);
    EXPECT_FALSE(check.entries[0].placement.sameFile);
    EXPECT_EQ(check.entries[1].placement.place, TPlace::Namesake);
    EXPECT_TRUE(check.entries[1].placement.sameFile);

    const TGameReport report = build(q);
    ASSERT_EQ(report.replaced.size(), 1u);
    EXPECT_EQ(report.replaced[0].earlier, root / "autor/xml/a/can.png");
    EXPECT_EQ(ReadTestFile(root / "destino/xogopreg/gato.png"), ReadTestFile(kMedia + "picture.png"));
    EXPECT_EQ(XMLFileComplete(check), GameComplete(report));
    EXPECT_FALSE(GameComplete(report)) << "for can.png alone";
}

TEST(NameRules, WhatAStickAndTheWebCannotTake)
{
    struct TCase {
        const char* name;
        std::optional<TStickProblem> stick;
        std::optional<char> web;
    };
    const TCase cases[] = {
        {"foto.png", std::nullopt, std::nullopt},
        {"árbore grande.png", std::nullopt, std::nullopt},
        {"a:b.png", TStickProblem{TStickRefusal::Character, ':'}, std::nullopt},
        {"que?.png", TStickProblem{TStickRefusal::Character, '?'}, '?'},
        {"a*b|c.png", TStickProblem{TStickRefusal::Character, '*'}, std::nullopt},
        {"\"x\".png", TStickProblem{TStickRefusal::Character, '"'}, std::nullopt},
        {"<b>.png", TStickProblem{TStickRefusal::Character, '<'}, std::nullopt},
        // A zip cannot carry it alike to every system: the game would lose the file unpacked.
        {"tab\t.png", TStickProblem{TStickRefusal::ControlCharacter}, ControlCharacterName},
        {"esc\x1b[31mred.png", TStickProblem{TStickRefusal::ControlCharacter}, ControlCharacterName},
        {"fin.", TStickProblem{TStickRefusal::TrailingDot}, std::nullopt},
        {"fin ", TStickProblem{TStickRefusal::TrailingBlank}, std::nullopt},
        {"CON", TStickProblem{TStickRefusal::ReservedName}, std::nullopt},
        {"con.png", TStickProblem{TStickRefusal::ReservedName}, std::nullopt},
        {"Nul .txt", TStickProblem{TStickRefusal::ReservedName}, std::nullopt},
        {"com1.mp3", TStickProblem{TStickRefusal::ReservedName}, std::nullopt},
        {"LPT9", TStickProblem{TStickRefusal::ReservedName}, std::nullopt},
        {"com0.png", std::nullopt, std::nullopt},
        {"console.png", std::nullopt, std::nullopt},
        {"a#b.png", std::nullopt, '#'},
        {"50%.png", std::nullopt, '%'},
        // Saved by an editor in Latin-1 under a UTF-8 declaration: the engine asks for "árbore".
        {"\xE1rbore.png", std::nullopt, NotUtf8Name},
        {"\xC3\xA1rbore\xFF.png", std::nullopt, NotUtf8Name},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StickRefuses(c.name), c.stick);
        EXPECT_EQ(WebBreaks(c.name), c.web);
    }
}

// A name a browser cannot ask for makes the game incomplete, as a picture the engine cannot
// load would; a name a stick refuses is only said, and the copy is made on this disk.
TEST_F(MediaRules, NamesTheStickOrTheWebCannotTakeAreSaid)
{
    for (const char* name : {"a:b.png", "a#b.png", "CON.png"})
        WriteTestFile(root / ("autor/xml/" + std::string(name)), ReadTestFile(kMedia + "picture.png"));
    const TGameReport report = build(questions({"a:b.png", "a#b.png", "CON.png"}));
    const std::string d = root / "autor/xml/";
    ASSERT_EQ(report.stickNames.size(), 2u);
    EXPECT_EQ(report.stickNames[0].name, d + "a:b.png");
    EXPECT_EQ(report.stickNames[0].problem, (TStickProblem{TStickRefusal::Character, ':'}));
    EXPECT_EQ(report.stickNames[1].name, d + "CON.png");
    ASSERT_EQ(report.webNames.size(), 1u);
    EXPECT_EQ(report.webNames[0].name, d + "a#b.png");
    EXPECT_EQ(FolderNames(root / "destino/xogopreg"),
              (std::vector<std::string>{"CON.png", "a#b.png", "a:b.png", "preguntas.xml"}));
    EXPECT_FALSE(GameComplete(report));
}

// What a killed run left, and nothing else, goes: a temporary of a run still under way stays.
TEST_F(MediaRules, ARunRemovesWhatKilledRunsLeft)
{
    const pid_t gone = [] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const std::string stray = ".quelvor-" + std::to_string(gone) + "-0123456789ab.tmp";
    const std::string live = ".quelvor-" + std::to_string(::getppid()) + "-0123456789ab.tmp";
    for (const char* folder : {"destino", "destino/xogopreg"}) {
        WriteTestFile(root.path() / folder / stray, "cut short");
        WriteTestFile(root.path() / folder / live, "being written");
        WriteTestFile(root.path() / folder / ".quelvor-notes.tmp", "the author's");
    }
    build(questions({}));
    for (const char* folder : {"destino", "destino/xogopreg"}) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(fs::exists(root.path() / folder / stray));
        EXPECT_TRUE(fs::exists(root.path() / folder / live));
        EXPECT_TRUE(fs::exists(root.path() / folder / ".quelvor-notes.tmp"));
    }
}

// Two games of one name in one destination: the second says that its page took the place of
// the page that named the other's XML files, and is complete for all that.
TEST_F(MediaRules, AnotherGamesPageReplacedIsSaid)
{
    const TGameReport first = build(questions({}, "a.xml"));
    EXPECT_FALSE(first.replacedPage);
    const TGameReport again = build(root / "autor/xml/a.xml");
    EXPECT_FALSE(again.replacedPage) << "the same game, built again";
    const TGameReport second = build(questions({}, "b.xml"));
    ASSERT_TRUE(second.replacedPage);
    EXPECT_EQ(*second.replacedPage, "xogo=xogotaboleiro/taboleiro.xml&preguntas=xogopreg/a.xml");
    EXPECT_TRUE(GameComplete(second));

    // A page that starts no game of this engine is the author's own: nothing is written, and
    // it stays. So is another Flash activity's page, which hands its movie other variables.
    const std::string own = "<html><body>The author's own page</body></html>";
    const std::string activity = "<object><param name=\"FlashVars\" value=\"datos=cruci.xml\"></object>";
    for (const std::string& page : {own, std::string(), activity}) {
        WriteTestFile(root / "outro/xogo.html", page);
        try {
            build(root / "autor/xml/b.xml", root / "outro");
            ADD_FAILURE() << "built over the author's page";
        } catch (const ELaunchPageError& e) {
            EXPECT_EQ(e.Reason().kind, TFailureKind::PageOfNoGame);
            EXPECT_EQ(e.Path(), root / "outro/xogo.html");
        }
        EXPECT_EQ(ReadTestFile(root / "outro/xogo.html"), page);
        EXPECT_EQ(FolderNames(root / "outro"), std::vector<std::string>{"xogo.html"}) << "nothing else written";
    }
}

} // namespace

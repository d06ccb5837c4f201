// Publishing a built game as one file: what goes in, how the zip is written, and that it is whole.
//
// What stays out is tested too, and a package must be whole or not there at all.
#include <gtest/gtest.h>

#include <zip.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gamecreation.h"
#include "gamefolder.h"
#include "publish.h"
#include "tempfolder.h"
#include "testsounds.h"
#include "xmlfileread.h"
#include "filecopy.h"
#include "zipwriter.h"

namespace fs = std::filesystem;

// Readable in a failure, where the type's namespace lets the test framework find them.
void PrintTo(const TLeftOut& leftOut, std::ostream* out)
{
    static const char* const kinds[] = {"hidden", "folder", "temporary", "unnamed"};
    *out << '{' << leftOut.path << ", " << kinds[static_cast<int>(leftOut.kind)] << '}';
}

void PrintTo(const TPublishWebName& name, std::ostream* out)
{
    *out << '{' << name.path << ", '" << name.character << "'}";
}

namespace {

const std::string kMedia = QUELVOR_MEDIA_FIXTURES "/";

struct TZipEntry {
    std::string name;
    zip_uint16_t method = 0;
    bool utf8Flag = false;
    zip_uint32_t mode = 0; // the Unix mode in the external attributes
    std::string bytes;
};

// Gives the zip at `file` (made if missing) one more entry and the comment `comment`, as
// another program writing zips would: true when it worked.
bool rewriteZip(const fs::path& file, const std::string& comment)
{
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE, &error);
    if (!archive)
        return false;
    static const char content[] = "<notas/>";
    zip_source_t* source = zip_source_buffer(archive, content, sizeof content - 1, 0);
    const bool added = source && zip_file_add(archive, "content.xml", source, ZIP_FL_OVERWRITE) >= 0;
    if (source && !added)
        zip_source_free(source);
    const bool commented = zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(comment.size())) == 0;
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return added && commented;
}

// What a zip holds, as a reader of it sees it.
std::vector<TZipEntry> readZip(const fs::path& file)
{
    std::vector<TZipEntry> entries;
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        ADD_FAILURE() << "cannot open " << file << ": " << error;
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st);
        TZipEntry entry;
        entry.name = st.name;
        entry.method = st.comp_method;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system, &attributes);
        entry.mode = attributes >> 16;
        // Read strictly, a name without general-purpose bit 11 is taken for CP437, not UTF-8.
        const char* strict = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT);
        entry.utf8Flag = strict != nullptr && entry.name == strict;
        if (zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
            entry.bytes.resize(st.size);
            zip_fread(f, entry.bytes.data(), st.size);
            zip_fclose(f);
        }
        entries.push_back(entry);
    }
    zip_discard(archive);
    return entries;
}

std::vector<std::string> namesOf(const std::vector<TZipEntry>& entries)
{
    std::vector<std::string> names;
    for (const TZipEntry& e : entries)
        names.push_back(e.name);
    return names;
}

class Publishing : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteTestFile(root / "programa/vetrolo.swf", ReadTestFile(kMedia + "movie.swf"));
        WriteTestFile(root / "programa/ruffle/ruffle.js", "/* player */");
        WriteTestFile(root / "programa/ruffle/a1.wasm", std::string("\0asm\1\0\0\0", 8));
        WriteTestFile(root / "programa/ruffle/LICENSE_MIT", "MIT");
        WriteTestFile(root / "programa/scorm/quelvor-scorm.js", "/* runtime */");
        for (const char* schema : ScormSchemaNames)
            WriteTestFile(root.path() / "programa/scorm" / schema, std::string("<xsd:schema/> ") + schema);
        WriteTestFile(root / "autor/son.mp3", ReadTestFile(kMedia + "sound.mp3"));
        WriteTestFile(root / "autor/\xC3\xA1rbore.png", ReadTestFile(kMedia + "picture.png"));
        WriteTestFile(root / "autor/preguntas.xml", "<xogo t='1'><intro son='son.mp3'/><preguntas><pregunta>"
                                                    "<imaxe>\xC3\xA1rbore.png</imaxe></pregunta></preguntas></xogo>");
        WriteTestFile(root / "autor/taboleiro.xml", "<config><logo>\xC3\xA1rbore.png</logo></config>");
        fs::create_directories(dest);
    }

    // A game built into the destination as "Crear xogo" builds it, complete unless told.
    void build(const std::string& name, bool complete = true) const
    {
        TGameInputs in;
        in.questionsFile = root / "autor/preguntas.xml";
        in.boardFile = root / "autor/taboleiro.xml";
        in.engine = EngineFileName;
        in.gameName = name;
        in.destination = dest.string();
        in.programDir = root / "programa";
        in.rules = TPathRules::Posix();
        TXMLDoc doc;
        in.questionsRead = ReadXMLFile(doc, in.questionsFile, TXMLFileKind::Questions, in.questionsMedia);
        in.boardRead = ReadXMLFile(doc, in.boardFile, TXMLFileKind::Board, in.boardMedia);
        TGameReport report;
        CreateGame(in, report);
        ASSERT_EQ(GameComplete(report), complete);
    }

    // The game's page, handing the engine `flashVars` instead of the XML copies it names.
    void handTheEngine(const std::string& page, const std::string& flashVars) const
    {
        std::string text = ReadTestFile(dest / page);
        const std::string built = "xogo=xogotaboleiro/taboleiro.xml&preguntas=xogopreg/preguntas.xml";
        const std::size_t at = text.find(built);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, built.size(), flashVars);
        WriteTestFile(dest / page, text);
    }

    TPublishInputs inputs(const std::string& page, TPackageKind kind, const fs::path& file) const
    {
        TPublishInputs in;
        in.gameFolder = dest.string();
        in.page = page;
        in.kind = kind;
        in.packageFile = file.string();
        in.playerFolder = root / "programa/ruffle";
        in.scormFolder = root / "programa/scorm";
        return in;
    }

    TTempFolder root;
    const fs::path dest = root.path() / "destino";
};

// Only the game of the page goes in, with the player and what a classroom needs; never
// another game that shares the destination, nor anything else that lies there.
TEST_F(Publishing, ASCORMPackageHoldsTheGameOfItsPageAlone)
{
    build("animais.html");
    build("outro.html");
    WriteTestFile(dest / "notas.txt", "the author's notes");
    const fs::path file = root.path() / "animais.zip";
    TPublishReport report;
    Publish(inputs("animais.html", TPackageKind::Scorm, file), report);
    EXPECT_TRUE(PublishComplete(report));
    const std::vector<TZipEntry> zip = readZip(file);
    const std::vector<std::string> expected{
        "adlcp_rootv1p2.xsd", "animais.html", "animaispreg/", "animaispreg/preguntas.xml", "animaispreg/son.mp3",
        "animaispreg/\xC3\xA1rbore.png", "animaistaboleiro/", "animaistaboleiro/taboleiro.xml",
        "animaistaboleiro/\xC3\xA1rbore.png", "ims_xml.xsd", "imscp_rootv1p1p2.xsd", "imsmanifest.xml",
        "imsmd_rootv1p2p1.xsd", "quelvor-scorm.js", "ruffle/", "ruffle/LICENSE_MIT", "ruffle/a1.wasm", "ruffle/ruffle.js",
        "vetrolo.swf",
    };
    EXPECT_EQ(namesOf(zip), expected);
    EXPECT_EQ(report.entries, expected);
    for (const TZipEntry& e : zip) {
        SCOPED_TRACE(e.name);
        const bool folder = e.name.back() == '/';
        EXPECT_EQ(e.mode, folder ? 040755u : 0100644u);
        const bool media = e.name.find(".png") != std::string::npos || e.name.find(".mp3") != std::string::npos ||
                           e.name == "vetrolo.swf";
        if (!folder) {
            EXPECT_EQ(e.method, media ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
        }
        if (e.name.find("\xC3\xA1") != std::string::npos) {
            EXPECT_TRUE(e.utf8Flag);
        }
    }
    // The page loads the player, then the runtime; on disk it stays as it was written.
    const std::string page = zip[1].bytes;
    const std::size_t player = page.find(PlayerScriptLine());
    ASSERT_NE(player, std::string::npos) << page;
    EXPECT_EQ(page.find("<script src=\"quelvor-scorm.js\"></script></head>"), player + PlayerScriptLine().size());
    EXPECT_EQ(ReadTestFile(dest / "animais.html").find("quelvor-scorm.js"), std::string::npos);
    // Nothing of the publishing is left beside the package.
    EXPECT_EQ(FolderNames(root.path()), (std::vector<std::string>{"animais.zip", "autor", "destino", "programa"}));
}

// For a web host: one folder named after the game, with a note on how to publish it.
TEST_F(Publishing, AZipHoldsOneFolderNamedAfterTheGame)
{
    build("Árbores.html");
    const fs::path file = root.path() / "web.zip";
    TPublishReport report;
    Publish(inputs("Árbores.html", TPackageKind::Zip, file), report);
    EXPECT_TRUE(PublishComplete(report));
    const std::vector<TZipEntry> zip = readZip(file);
    for (const TZipEntry& e : zip)
        EXPECT_EQ(e.name.rfind("Árbores/", 0), 0u) << e.name;
    const std::vector<std::string> names = namesOf(zip);
    EXPECT_NE(std::find(names.begin(), names.end(), "Árbores/LEME.txt"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Árbores/Árbores.html"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Árbores/ruffle/ruffle.js"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Árbores/imsmanifest.xml"), names.end());
    for (const TZipEntry& e : zip)
        if (e.name == "Árbores/LEME.txt") {
            EXPECT_NE(e.bytes.find("application/wasm"), std::string::npos);
            EXPECT_NE(e.bytes.find("Probar o xogo"), std::string::npos);
        }
}

// The same game makes the same bytes wherever and whenever it is published.
TEST_F(Publishing, TheSameGameMakesTheSameBytesInAnyTimeZone)
{
    build("xogo.html");
    const char* const was = std::getenv("TZ");
    const std::string previous = was ? was : "";
    std::vector<std::string> packages;
    for (const char* zone : {"UTC", "Pacific/Kiritimati", "America/Los_Angeles"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        const fs::path file = root.path() / (std::string("xogo-") + std::to_string(packages.size()) + ".zip");
        TPublishReport report;
        Publish(inputs("xogo.html", TPackageKind::Scorm, file), report);
        packages.push_back(ReadTestFile(file));
    }
    if (was)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(packages[0], packages[1]);
    EXPECT_EQ(packages[0], packages[2]);
    // No ZIP64 record in a small package: some readers refuse it.
    EXPECT_EQ(packages[0].find(std::string("PK\x06\x06", 4)), std::string::npos);
    EXPECT_EQ(packages[0].find(std::string("PK\x06\x07", 4)), std::string::npos);
}

// Missing files are named once, what cannot go in is named and left out, and the package is
// written all the same.
TEST_F(Publishing, WhatTheGameLacksIsNamedAndThePackageWrittenAllTheSame)
{
    build("xogo.html");
    fs::remove(dest / "xogopreg/son.mp3");
    WriteTestFile(dest / "xogopreg/preguntas.xml", "<xogo t='1'><intro son='son.mp3'/><preguntas><pregunta>"
                                                   "<imaxe>fora.png</imaxe><imaxe>dentro.png</imaxe>"
                                                   "</pregunta></preguntas></xogo>");
    WriteTestFile(root / "privado.txt", "not the game's");
    fs::create_symlink(root / "privado.txt", dest / "xogopreg/fora.png");
    fs::create_symlink(dest / "xogotaboleiro/\xC3\xA1rbore.png", dest / "xogopreg/dentro.png");
    const fs::path file = root.path() / "xogo.zip";
    TPublishReport report;
    Publish(inputs("xogo.html", TPackageKind::Scorm, file), report);
    EXPECT_EQ(report.missing, std::vector<std::string>{(fs::canonical(dest) / "xogopreg/son.mp3").string()});
    EXPECT_EQ(report.linksOutside, std::vector<std::string>{(fs::canonical(dest) / "xogopreg/fora.png").string()});
    EXPECT_FALSE(PublishComplete(report));
    const std::vector<std::string> names = namesOf(readZip(file));
    EXPECT_EQ(std::find(names.begin(), names.end(), "xogopreg/fora.png"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "xogopreg/dentro.png"), names.end()) << "a link inside is followed";
}

// A sound of the game's copy that the engine plays at the wrong speed is named, and leaves the
// game complete; the same tone at 22.05 kHz is not named.
TEST_F(Publishing, ASoundAtTheWrongSpeedIsNamedAndTheGameIsComplete)
{
    for (const int rate : {48000, 22050}) {
        SCOPED_TRACE(rate);
        MakeToneMP3(root / "autor/son.mp3", {rate, 1, TEncoder::Lame, 32});
        build("xogo.html");
        TPublishReport report;
        Publish(inputs("xogo.html", TPackageKind::Zip, root.path() / "xogo.zip"), report);
        const std::vector<TWrongSpeed> expected =
            rate == 48000 ? std::vector<TWrongSpeed>{{(fs::canonical(dest) / "xogopreg/son.mp3").string(), {48000}}}
                          : std::vector<TWrongSpeed>{};
        EXPECT_EQ(report.wrongSpeed, expected);
        EXPECT_TRUE(PublishComplete(report));
    }
}

// A package is never part of the game it holds, nor written over one of its files; nothing
// is written then.
TEST_F(Publishing, APackageInsideItsGameIsRefused)
{
    build("xogo.html");
    const std::map<std::string, std::string> before = FolderFiles(dest);
    fs::create_symlink(dest / "xogopreg/preguntas.xml", root.path() / "ligazon.zip");
    for (const fs::path& file : {dest / "xogo.zip", dest / "xogopreg/xogo.zip", root.path() / "ligazon.zip"}) {
        SCOPED_TRACE(file);
        TPublishReport report;
        try {
            Publish(inputs("xogo.html", TPackageKind::Zip, file), report);
            ADD_FAILURE() << "written";
        } catch (const EPublishError& e) {
            EXPECT_EQ(e.Fault(), TPublishFault::PackageInGame);
        }
        EXPECT_EQ(FolderFiles(dest), before);
    }
}

// An edited page cannot make publishing follow its XML names out of the game folder: each
// such name is said, nothing it leads to goes in, and the package is incomplete.
TEST_F(Publishing, XMLNamesThatLeadOutOfTheGameAreNamedAndNotFollowed)
{
    build("xogo.html");
    WriteTestFile(root / "segredo/claves.xml", "<config><logo>claves.png</logo></config>");
    WriteTestFile(root / "segredo/claves.png", "not the game's");
    const std::string absolute = root / "segredo/claves.xml";
    struct TCase {
        std::string questions, board;
        std::vector<std::string> outside;
    };
    const TCase cases[] = {
        {absolute, "../segredo/claves.xml", {absolute, "../segredo/claves.xml"}},
        {"xogopreg/preguntas.xml", "xogotaboleiro/../../segredo/claves.xml", {"xogotaboleiro/../../segredo/claves.xml"}},
        {"xogopreg//preguntas.xml", "./xogotaboleiro/taboleiro.xml",
         {"xogopreg//preguntas.xml", "./xogotaboleiro/taboleiro.xml"}},
        {"xogopreg\\preguntas.xml", "xogotaboleiro/taboleiro.xml/..", {"xogopreg\\preguntas.xml", "xogotaboleiro/taboleiro.xml/.."}},
        {"xogopreg/preguntas.xml", "..", {".."}},
    };
    const std::string page = ReadTestFile(dest / "xogo.html");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.questions + " " + c.board);
        WriteTestFile(dest / "xogo.html", page);
        handTheEngine("xogo.html", "xogo=" + c.board + "&preguntas=" + c.questions);
        const fs::path file = root.path() / "xogo.zip";
        TPublishReport report;
        Publish(inputs("xogo.html", TPackageKind::Zip, file), report);
        EXPECT_EQ(report.outsideNames, c.outside);
        EXPECT_FALSE(PublishComplete(report));
        const std::vector<std::string> names = namesOf(readZip(file));
        for (const std::string& name : names) {
            EXPECT_EQ(name.rfind("xogo/", 0), 0u) << name;
            EXPECT_EQ(name.find("//"), std::string::npos) << name;
            EXPECT_EQ(name.find("/."), std::string::npos) << name;
            EXPECT_EQ(name.find("claves"), std::string::npos) << name;
        }
        // The game's own folders go in all the same, and an XML name inside is followed.
        EXPECT_NE(std::find(names.begin(), names.end(), "xogo/xogotaboleiro/taboleiro.xml"), names.end());
        if (c.outside.size() == 1) {
            EXPECT_NE(std::find(names.begin(), names.end(), "xogo/xogopreg/son.mp3"), names.end());
            EXPECT_TRUE(report.missing.empty()) << report.missing.front();
        }
    }
}

// An entry is read from the descriptor that was examined, up to the size it had then: a file
// cut, grown or rewritten meanwhile fails the archive and is named, never packed torn; one whose
// name was given to another file meanwhile is packed as it was examined.
TEST(ZipWriter, AnEntryIsTheFileExaminedOrNamedAsChanged)
{
    TTempFolder folder;
    const std::string picture = std::string(200000, 'p');
    WriteTestFile(folder / "foto.png", picture);
    WriteTestFile(folder / "cambia.png", picture);
    WriteTestFile(folder / "segredo", "SECRET");
    auto kept = std::make_shared<TExaminedFile>(folder / "foto.png");
    // Deleted once examined, as a teacher tidying the folder might while it is packed: what was
    // opened is packed whole, and nothing blames the package.
    WriteTestFile(folder / "apagada.png", picture);
    auto deleted = std::make_shared<TExaminedFile>(folder / "apagada.png");
    fs::remove(folder / "apagada.png");
    auto changing = std::make_shared<TExaminedFile>(folder / "cambia.png");
    fs::rename(folder / "foto.png", folder / "vella.png");
    fs::create_symlink(folder / "segredo", folder / "foto.png");
    const auto write = [&](bool withChanging) {
        TWholeFileWriter out(folder / "x.zip");
        TZipWriter zip(out.Descriptor());
        EXPECT_TRUE(zip.AddFile("foto.png", kept, false));
        EXPECT_TRUE(zip.AddFile("apagada.png", deleted, false));
        if (withChanging) {
            EXPECT_TRUE(zip.AddFile("cambia.png", changing, false));
        }
        const bool closed = zip.Close();
        TFailureReason reason;
        if (closed) {
            EXPECT_TRUE(out.Commit(reason));
        }
        return std::make_pair(closed, zip.Changed());
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fs::resize_file(folder / "cambia.png", 100);
    const auto [closed, changed] = write(true);
    EXPECT_FALSE(closed);
    EXPECT_EQ(changed, std::set<std::string>{"cambia.png"});
    EXPECT_FALSE(fs::exists(folder / "x.zip"));

    const auto [again, none] = write(false);
    ASSERT_TRUE(again);
    EXPECT_TRUE(none.empty());
    const std::vector<TZipEntry> zip = readZip(folder / "x.zip");
    ASSERT_EQ(zip.size(), 2u);
    for (const TZipEntry& entry : zip)
        EXPECT_EQ(entry.bytes, picture) << entry.name;
}

TEST(ScormManifest, AddressesAndTitlesHoldAnyName)
{
    const struct {
        const char* text;
        const char* reference;
        const char* data;
    } cases[] = {
        {"a b.html", "a%20b.html", "<![CDATA[a b.html]]>"},
        {"x\"y&z<1>#%.html", "x%22y%26z%3C1%3E%23%25.html", "<![CDATA[x\"y&z<1>#%.html]]>"},
        {"preg/\xC3\xA1rbore.png", "preg/%C3%A1rbore.png", "<![CDATA[preg/\xC3\xA1rbore.png]]>"},
        {"fin]]>.html", "fin%5D%5D%3E.html", "<![CDATA[fin]]]]><![CDATA[>.html]]>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UriReference(c.text), c.reference);
        EXPECT_EQ(CharacterData(c.text), c.data);
    }
}

TEST(NameStaysInside, RelativeWithoutEmptyDotOrBackslashParts)
{
    for (const char* name : {"xogopreg/preguntas.xml", "preguntas.xml", "a/b/c.xml", "..a/b..", ".oculto.xml", "a.b/c"})
        EXPECT_TRUE(NameStaysInside(name)) << name;
    for (const char* name : {"", "/etc/passwd", "../x.xml", "a/../../x", "a//b", "a/", "./a", "a/.", ".", "..", "a\\b",
                             "..\\x.xml", "C:\\x.xml"})
        EXPECT_FALSE(NameStaysInside(name)) << name;
}

// Whatever makes a package, no entry in it unpacks outside the folder it is unpacked in: a
// page whose name leaves the game's own folder in a zip nameless or "." is refused.
TEST_F(Publishing, NoEntryUnpacksOutsideTheFolderItIsUnpackedIn)
{
    build("xogo.html");
    struct TCase {
        const char* page;
        const char* folder; // what the game's folder in the zip would be called
    };
    for (const TCase& c : {TCase{".html", "/"}, TCase{"..html", "./"}}) {
        SCOPED_TRACE(c.page);
        fs::copy_file(dest / "xogo.html", dest / c.page);
        const fs::path file = root.path() / "xogo.zip";
        TPublishReport report;
        try {
            Publish(inputs(c.page, TPackageKind::Zip, file), report);
            ADD_FAILURE() << "written: " << (report.entries.empty() ? "" : report.entries.front());
        } catch (const EPublishError& e) {
            EXPECT_EQ(e.Fault(), TPublishFault::EntryOutside) << e.what();
            EXPECT_EQ(e.Path().rfind(c.folder, 0), 0u) << e.Path();
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        fs::remove(dest / c.page);
    }

    // Windows' unzip programs take a backslash in a file's name for a folder: this one climbs
    // out. No XML file can name it (a backslash separates folders in a name), so it is left
    // out; but in a folder whose XML file does not load, where every file goes in, it is refused.
    WriteTestFile(dest / "xogopreg/a\\..\\..\\..\\fora.png", ReadTestFile(kMedia + "picture.png"));
    const fs::path file = root.path() / "xogo.zip";
    TPublishReport listed;
    Publish(inputs("xogo.html", TPackageKind::Scorm, file), listed);
    ASSERT_FALSE(listed.leftOut.empty());
    EXPECT_EQ(listed.leftOut.back().path, (fs::canonical(dest) / "xogopreg/a\\..\\..\\..\\fora.png").string());
    fs::remove(file);
    WriteTestFile(dest / "xogopreg/preguntas.xml", "<xogo t='1'>");
    TPublishReport report;
    try {
        Publish(inputs("xogo.html", TPackageKind::Scorm, file), report);
        ADD_FAILURE() << "written";
    } catch (const EPublishError& e) {
        EXPECT_EQ(e.Fault(), TPublishFault::EntryOutside) << e.what();
        EXPECT_EQ(e.Path(), "xogopreg/a\\..\\..\\..\\fora.png");
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
}

// What stands at the package's path is replaced only when it is an earlier zip; anything
// else (an author's file, a link, a device, a pipe, a socket, a folder) stays as it was, and
// nothing is written.
TEST_F(Publishing, OnlyAnEarlierPackageIsReplaced)
{
    build("xogo.html");
    const fs::path folder = root.path() / "paquetes";
    fs::create_directories(folder);
    const fs::path earlier = root.path() / "anterior.zip";
    TPublishReport first;
    Publish(inputs("xogo.html", TPackageKind::Zip, earlier), first);
    const fs::path file = folder / "xogo.zip";
    const std::string emptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');

    struct TCase {
        const char* what;
        std::function<bool()> make; // false when the thing could not be made here
        const char* why = "";
    };
    const TCase refused[] = {
        {"an author's file", [&] { WriteTestFile(file, "<xogo t='1'/>"); return true; }},
        {"an empty file", [&] { WriteTestFile(file, ""); return true; }},
        {"a file that only starts as a zip does", [&] { WriteTestFile(file, "PK"); return true; }},
        // A document, a spreadsheet or the class photos are zips too.
        {"an empty zip of another program's", [&] { WriteTestFile(file, emptyZip); return true; }},
        {"a zip of another program's", [&] { return rewriteZip(file, ""); }},
        {"an earlier package, changed by another program", [&] {
             fs::copy_file(earlier, file);
             return rewriteZip(file, "");
         }},
        {"a zip of another program's with the comment in its middle", [&] {
             return rewriteZip(file, std::string(PackageComment) + " e algo máis");
         }},
        {"a link to an earlier zip", [&] { fs::create_symlink(earlier, file); return true; }},
        {"a link to nothing", [&] { fs::create_symlink(folder / "nada.zip", file); return true; }},
        {"a folder", [&] { return fs::create_directory(file); }},
        {"a named pipe", [&] { return ::mkfifo(file.c_str(), 0644) == 0; }},
        {"a socket",
         [&] {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, file.c_str(), sizeof address.sun_path - 1);
             const bool bound = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             if (s >= 0)
                 ::close(s);
             return bound;
         }},
        {"a device", [&] { return ::mknod(file.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         "a device needs root (mknod): run the tests as root, as scripts/test.sh does"},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(file, ec);
        if (!c.make()) {
            ADD_FAILURE() << "cannot make " << c.what << " here: " << std::strerror(errno) << ". " << c.why;
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        const std::string bytes = S_ISREG(before.st_mode) ? ReadTestFile(file) : std::string();
        TPublishReport report;
        try {
            Publish(inputs("xogo.html", TPackageKind::Scorm, file), report);
            ADD_FAILURE() << "written";
        } catch (const EPublishError& e) {
            EXPECT_EQ(e.Fault(), TPublishFault::NotAPackage) << e.what();
            EXPECT_EQ(e.Path(), file.string());
        }
        struct stat after {};
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        if (S_ISREG(before.st_mode)) {
            EXPECT_TRUE(ReadTestFile(file) == bytes) << "its bytes changed";
        }
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"xogo.zip"});
    }

    // An earlier package of either kind is replaced.
    const fs::path earlierScorm = root.path() / "anterior-scorm.zip";
    TPublishReport second;
    Publish(inputs("xogo.html", TPackageKind::Scorm, earlierScorm), second);
    for (const std::string& bytes : {ReadTestFile(earlier), ReadTestFile(earlierScorm)}) {
        std::error_code ec;
        fs::remove_all(file, ec);
        WriteTestFile(file, bytes);
        TPublishReport report;
        Publish(inputs("xogo.html", TPackageKind::Scorm, file), report);
        const std::vector<std::string> names = namesOf(readZip(file));
        EXPECT_NE(std::find(names.begin(), names.end(), "imsmanifest.xml"), names.end());
    }
}

// The media folders give only the game's own files: not a picture an earlier build copied
// that no XML file names any more, not what a system or an editor hides there, not a file a
// stopped run left, not a folder, since the engine asks for files directly in them. Each is
// said; the game lacks nothing for it. A hidden file that an XML file names is the game's.
TEST_F(Publishing, FromTheMediaFoldersOnlyTheirOwnFilesGoIn)
{
    WriteTestFile(root / "autor/.oculto.png", ReadTestFile(kMedia + "picture.png"));
    WriteTestFile(root / "autor/taboleiro.xml", "<config><logo>\xC3\xA1rbore.png</logo><imaxefondo>.oculto.png</imaxefondo></config>");
    build("xogo.html");
    ASSERT_TRUE(fs::is_regular_file(dest / "xogotaboleiro/.oculto.png"));
    const std::string ours = ".quelvor-" + std::to_string(::getpid()) + "-0123456789ab.tmp";
    WriteTestFile(dest / "xogopreg/.DS_Store", "Finder");
    WriteTestFile(dest / "xogopreg/.quelvor-12-notours.tmp", "an editor's");
    WriteTestFile(dest / "xogopreg" / ours, "cut");
    WriteTestFile(dest / "xogopreg/sub/notas.txt", "the author's notes");
    WriteTestFile(dest / "xogotaboleiro/.quelvor-999999-abcdefabcdef.tmp", "cut");
    fs::create_symlink(dest / "xogopreg", dest / "xogotaboleiro/ligado");
    WriteTestFile(dest / "xogopreg/retirada.png", ReadTestFile(kMedia + "picture.png"));
    WriteTestFile(dest / "xogopreg/50%.mp3", "a sound no XML file names");
    // An earlier build's "SON.mp3" beside the "son.mp3" the XML file names: on a stick, or
    // unzipped on Windows, it would take the game's place.
    WriteTestFile(dest / "xogopreg/SON.mp3", "the sound the author replaced");
    const fs::path file = root.path() / "xogo.zip";
    TPublishReport report;
    Publish(inputs("xogo.html", TPackageKind::Zip, file), report);
    const std::string game = fs::canonical(dest).string() + "/";
    const std::vector<TLeftOut> expected{
        {game + "xogopreg/" + ours, TLeftOutKind::Temporary},
        {game + "xogopreg/.DS_Store", TLeftOutKind::Hidden},
        {game + "xogopreg/.quelvor-12-notours.tmp", TLeftOutKind::Hidden},
        {game + "xogopreg/sub", TLeftOutKind::Folder},
        {game + "xogotaboleiro/.quelvor-999999-abcdefabcdef.tmp", TLeftOutKind::Temporary},
        {game + "xogotaboleiro/ligado", TLeftOutKind::Folder},
        {game + "xogopreg/retirada.png", TLeftOutKind::Unnamed},
        {game + "xogopreg/50%.mp3", TLeftOutKind::Unnamed},
        {game + "xogopreg/SON.mp3", TLeftOutKind::Unnamed},
    };
    // In the order of the folder's names, which depends on this run's process id.
    std::vector<TLeftOut> leftOut = report.leftOut;
    std::sort(leftOut.begin(), leftOut.end(), [](const TLeftOut& a, const TLeftOut& b) { return a.path < b.path; });
    std::vector<TLeftOut> sorted = expected;
    std::sort(sorted.begin(), sorted.end(), [](const TLeftOut& a, const TLeftOut& b) { return a.path < b.path; });
    EXPECT_EQ(leftOut, sorted);
    EXPECT_TRUE(PublishComplete(report));
    const std::vector<std::string> names = namesOf(readZip(file));
    const std::vector<std::string> media(std::find(names.begin(), names.end(), "xogo/xogopreg/"), names.end());
    EXPECT_EQ(media, (std::vector<std::string>{"xogo/xogopreg/", "xogo/xogopreg/preguntas.xml", "xogo/xogopreg/son.mp3",
                                               "xogo/xogopreg/\xC3\xA1rbore.png", "xogo/xogotaboleiro/",
                                               "xogo/xogotaboleiro/.oculto.png", "xogo/xogotaboleiro/taboleiro.xml",
                                               "xogo/xogotaboleiro/\xC3\xA1rbore.png"}));

    // Without a list of what its XML file names, a folder keeps all its files: the game is
    // incomplete, and nothing more of it is lost.
    WriteTestFile(dest / "xogopreg/preguntas.xml", "<xogo t='1'>");
    TPublishReport unread;
    Publish(inputs("xogo.html", TPackageKind::Zip, file), unread);
    EXPECT_FALSE(PublishComplete(unread));
    const std::vector<std::string> kept = namesOf(readZip(file));
    EXPECT_NE(std::find(kept.begin(), kept.end(), "xogo/xogopreg/retirada.png"), kept.end());
}

// The names a browser cannot ask a web server for make the package incomplete, as they make
// the game: the page's, a media folder's, a file's. The manifest still names them as they are.
TEST_F(Publishing, NamesABrowserCannotAskForMakeThePackageIncomplete)
{
    struct TCase {
        std::string game;
        bool built; // whether game creation calls the game complete
        std::vector<std::string> extra; // files put in the game's questions folder
        std::vector<std::pair<std::string, char>> web; // relative to the game folder
    };
    const TCase cases[] = {
        {"h#1", false, {}, {{"h#1.html", '#'}, {"h#1preg/", '#'}, {"h#1taboleiro/", '#'}}},
        {"xogo", true, {"50%.png", "que?.png"}, {{"xogopreg/50%.png", '%'}, {"xogopreg/que?.png", '?'}}},
        {"100%", false, {"a#b.png"}, {{"100%.html", '%'}, {"100%preg/", '%'}, {"100%preg/a#b.png", '#'}, {"100%taboleiro/", '%'}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.game);
        build(c.game + ".html", c.built);
        // Put in beside the built game, and named by its questions file's copy.
        std::string named;
        for (const std::string& extra : c.extra) {
            WriteTestFile(dest / (c.game + "preg") / extra, ReadTestFile(kMedia + "picture.png"));
            named += "<imaxe>" + extra + "</imaxe>";
        }
        if (!c.extra.empty())
            WriteTestFile(dest / (c.game + "preg/preguntas.xml"),
                          "<xogo t='1'><intro son='son.mp3'/><preguntas><pregunta><imaxe>\xC3\xA1rbore.png</imaxe>" +
                              named + "</pregunta></preguntas></xogo>");
        const fs::path file = root.path() / (c.game + ".zip");
        TPublishReport report;
        Publish(inputs(c.game + ".html", TPackageKind::Scorm, file), report);
        std::vector<TPublishWebName> expected;
        for (const auto& [name, character] : c.web)
            expected.push_back({(fs::canonical(dest) / name).string(), character});
        EXPECT_EQ(report.webNames, expected);
        EXPECT_FALSE(PublishComplete(report));
        for (const TZipEntry& e : readZip(file))
            if (e.name == "imsmanifest.xml") {
                EXPECT_NE(e.bytes.find("href=\"" + UriReference(c.game + ".html") + "\">"), std::string::npos) << e.bytes;
            }
    }
}

// Killed while it writes, by the system itself: the earlier package stays as it was, and no
// part of the new one is left anywhere.
TEST_F(Publishing, AKilledRunLeavesTheEarlierPackageAndNothingElse)
{
    std::mt19937 random(5);
    std::string big(6 << 20, '\0');
    for (char& c : big)
        c = static_cast<char>(random());
    WriteTestFile(root / "autor/grande.png", ReadTestFile(kMedia + "picture.png") + big);
    WriteTestFile(root / "autor/preguntas.xml", "<xogo t='1'><intro son='son.mp3'/><preguntas><pregunta>"
                                                "<imaxe>\xC3\xA1rbore.png</imaxe><imaxe>grande.png</imaxe>"
                                                "</pregunta></preguntas></xogo>");
    build("xogo.html");
    const fs::path folder = root.path() / "paquetes";
    fs::create_directories(folder);
    const fs::path file = folder / "xogo.zip";
    TPublishReport first;
    Publish(inputs("xogo.html", TPackageKind::Zip, file), first);
    const std::string earlier = ReadTestFile(file);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{1 << 20, 1 << 20};
        ::signal(SIGXFSZ, SIG_DFL); // killed by the system, whatever the test runner set
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TPublishReport report;
        try {
            Publish(inputs("xogo.html", TPackageKind::Scorm, file), report);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the run was not killed while writing";
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"xogo.zip"});
    EXPECT_EQ(ReadTestFile(file), earlier);
}

// The title is character data, whatever it holds; the addresses are URI references, so that
// neither reaches the classroom's reader or player as markup or script.
TEST(ScormManifest, TitledWithTheGamesNameInUTF8)
{
    const std::string manifest =
        ScormManifest("Árbores & «montes»", "Árbores & «montes».html", {"Árbores & «montes».html", "vetrolo.swf"});
    EXPECT_NE(manifest.find("<title><![CDATA[Árbores & «montes»]]></title>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("<schema>ADL SCORM</schema>"), std::string::npos);
    EXPECT_NE(manifest.find("<schemaversion>1.2</schemaversion>"), std::string::npos);
    EXPECT_NE(manifest.find("type=\"webcontent\" adlcp:scormtype=\"sco\" "
                            "href=\"%C3%81rbores%20%26%20%C2%ABmontes%C2%BB.html\""),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("<file href=\"vetrolo.swf\"/>"), std::string::npos);
    EXPECT_EQ(manifest.find("&#"), std::string::npos) << "no character references";
    EXPECT_EQ(manifest.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
}

} // namespace

// Publishing a built game as one file: what goes in and what stays out, how the zip is
// written, and that a package is whole or not there at all.
#include <gtest/gtest.h>

#include <zip.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "gamecreation.h"
#include "publish.h"
#include "tempfolder.h"
#include "xmlfileread.h"

namespace fs = std::filesystem;

namespace {

const std::string kMedia = QUELVOR_ASSEMBLY_FIXTURES "/media/";

struct TZipEntry {
    std::string name;
    zip_uint16_t method = 0;
    bool utf8Flag = false;
    zip_uint32_t mode = 0; // the Unix mode in the external attributes
    std::string bytes;
};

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

    // A game built into the destination as "Crear xogo" builds it.
    void build(const std::string& name) const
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
        ASSERT_TRUE(GameComplete(report));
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

// Killed while it writes, by the system itself: the earlier package stays as it was, and no
// part of the new one is left anywhere.
TEST_F(Publishing, AKilledRunLeavesTheEarlierPackageAndNothingElse)
{
    build("xogo.html");
    std::mt19937 random(5);
    std::string big(6 << 20, '\0');
    for (char& c : big)
        c = static_cast<char>(random());
    WriteTestFile(dest / "xogopreg/grande.png", ReadTestFile(kMedia + "picture.png") + big);
    const fs::path folder = root.path() / "paquetes";
    const fs::path file = folder / "xogo.zip";
    WriteTestFile(file, "an earlier package");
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
    EXPECT_EQ(ReadTestFile(file), "an earlier package");
}

TEST(ScormManifest, TitledWithTheGamesNameInUTF8)
{
    const std::string manifest =
        ScormManifest("Árbores & «montes»", "Árbores & «montes».html", {"Árbores & «montes».html", "vetrolo.swf"});
    EXPECT_NE(manifest.find("<title>Árbores &amp; «montes»</title>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("<schema>ADL SCORM</schema>"), std::string::npos);
    EXPECT_NE(manifest.find("<schemaversion>1.2</schemaversion>"), std::string::npos);
    EXPECT_NE(manifest.find("type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"Árbores &amp; «montes».html\""),
              std::string::npos);
    EXPECT_NE(manifest.find("<file href=\"vetrolo.swf\"/>"), std::string::npos);
    EXPECT_EQ(manifest.find("&#"), std::string::npos) << "no character references";
    EXPECT_EQ(manifest.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
}

} // namespace

// Game folders and XML files tampered with as an unpacked zip may bring them, and what check, build and publish say.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "zipentries.h"

namespace fs = std::filesystem;

namespace {

const std::string kMedia = QUELVOR_MEDIA_FIXTURES "/";

// Private bytes no package may carry: a key, with a text found nowhere else.
std::string secretText()
{
    static std::atomic<int> serial{0};
    return "-----BEGIN OPENSSH PRIVATE KEY-----\nquelvor-secret-" + std::to_string(::getpid()) + "-" +
           std::to_string(serial++) + "-b3f1c9\n-----END OPENSSH PRIVATE KEY-----\n";
}

std::string markerOf(const std::string& secret) { return LinesOf(secret).at(1); }

bool hasLine(const std::string& text, const std::string& line)
{
    const std::vector<std::string> lines = LinesOf(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A line that starts with `start`, holds `middle` after it, and ends with `end`.
bool hasLineLike(const std::string& text, const std::string& start, const std::string& middle, const std::string& end)
{
    for (const std::string& line : LinesOf(text))
        if (line.rfind(start, 0) == 0 && line.size() >= start.size() + end.size() &&
            line.compare(line.size() - end.size(), end.size(), end) == 0 &&
            line.find(middle, start.size()) != std::string::npos)
            return true;
    return false;
}

// A small game's sources: a sound and a picture for the questions, a background for the board.
void writeSources(const ScratchDir& dir)
{
    dir.write("fontes/preguntas.xml", "<xogo a='1'>\n<intro son='son.mp3'/>\n"
                                      "<preguntas><pregunta><imaxe>foto.png</imaxe></pregunta></preguntas>\n</xogo>\n");
    dir.write("fontes/taboleiro.xml", "<config><imaxefondo>fondo.png</imaxefondo></config>\n");
    dir.write("fontes/son.mp3", ReadFile(kMedia + "sound.mp3"));
    dir.write("fontes/foto.png", ReadFile(kMedia + "picture.png"));
    dir.write("fontes/fondo.png", ReadFile(kMedia + "picture.png") + "fondo");
}

// The game built complete from those sources into `dest`, with the player in it when asked.
bool buildGame(const ScratchDir& dir, const fs::path& dest, bool withPlayer)
{
    writeSources(dir);
    fs::create_directories(dest);
    std::vector<std::string> args{"build",  "--questions", (dir.path() / "fontes/preguntas.xml").string(),
                                  "--board", (dir.path() / "fontes/taboleiro.xml").string(), "--dest", dest.string()};
    if (withPlayer)
        args.push_back("--with-player");
    const CliResult r = RunCliBounded(args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return r.status == 0;
}

// quelvor-cli copied into a folder of its own: publishing takes the player beside the program,
// so without one there it takes the game's own `ruffle/`, which is what an attacker controls.
// With `player`, a small player of two files stands beside it, so a run packs only the game.
std::string programCopy(const ScratchDir& dir, const std::string& name, bool player)
{
    const fs::path folder = dir.path() / name;
    fs::create_directories(folder);
    fs::copy_file(QUELVOR_CLI_PATH, folder / "quelvor-cli", fs::copy_options::overwrite_existing);
    if (player) {
        dir.write(name + "/ruffle/ruffle.js", "/* the player */\n");
        dir.write(name + "/ruffle/LICENSE_MIT", "MIT\n");
    }
    return (folder / "quelvor-cli").string();
}

CliResult runProgram(const std::string& program, const std::vector<std::string>& args, const TRunLimits& limits = {})
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunBounded(argv, limits);
}

// The package read back: it must open and every entry read whole; none may hold the secret.
std::vector<TZipEntry> packageWithoutSecret(const std::string& zip, const std::string& marker)
{
    std::vector<TZipEntry> entries;
    std::string why;
    EXPECT_TRUE(ReadZipEntries(zip, entries, why)) << why;
    for (const TZipEntry& entry : entries) {
        EXPECT_EQ(entry.bytes.find(marker), std::string::npos) << "the secret is in " << entry.name;
        EXPECT_EQ(entry.name.find(marker), std::string::npos) << entry.name;
    }
    EXPECT_EQ(ReadFile(zip).find(marker), std::string::npos) << "the secret's bytes are in the zip";
    return entries;
}

void replaceInFile(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = ReadFile(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

uid_t nobody()
{
    const passwd* entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : 65534;
}

// Lets every user read what lies below `path` (as a game unpacked from a zip is), whatever
// the umask the tests run under.
void readableByAll(const fs::path& path)
{
    const auto open = [](const fs::path& p) {
        const bool folder = fs::is_directory(fs::symlink_status(p));
        if (!fs::is_symlink(fs::symlink_status(p)))
            fs::permissions(p, folder ? fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                                            fs::perms::group_exec
                                      : fs::perms::others_read | fs::perms::group_read,
                            fs::perm_options::add);
    };
    open(path);
    if (fs::is_directory(fs::symlink_status(path)))
        for (const auto& entry : fs::recursive_directory_iterator(path))
            open(entry.path());
}

// Each file of a package goes in by one rule: what leads out of the game, what is no regular
// file or cannot be read, and a name a zip cannot hold are each left out and named, and the
// package is written all the same, incomplete (exit 3), without a byte of what they lead to.
TEST(TamperPublish, EachTamperedFileIsLeftOutAndNamed)
{
    struct TCase {
        const char* what;
        std::function<void(const fs::path& game, const fs::path& secret)> tamper;
        std::string path;   // the file left out, relative to the game folder, as the report quotes it
        std::string entry;  // the package's entry (below "xogo/") that must not be there
        std::string reason;
        bool playerBesideProgram = true;
        bool asNobody = false;
    };
    const std::string linkOut = "a symbolic link that leads outside the game folder";
    const auto renameMedium = [](const std::string& name) {
        return [name](const fs::path& game, const fs::path&) {
            fs::rename(game / "xogopreg/foto.png", game / "xogopreg" / name);
            replaceInFile(game / "xogopreg/preguntas.xml", "<imaxe>foto.png</imaxe>", "<imaxe>" + name + "</imaxe>");
        };
    };
    const std::vector<TCase> cases{
        {"a script of the game's player linked to a private key",
         [](const fs::path& game, const fs::path& secret) { fs::create_symlink(secret, game / "ruffle/core.ruffle.zzz.js"); },
         "ruffle/core.ruffle.zzz.js", "ruffle/core.ruffle.zzz.js", linkOut, false},
        {"a licence of the game's player linked, relatively, out of the game",
         [](const fs::path& game, const fs::path&) { fs::create_symlink("../../secreto/id_rsa", game / "ruffle/LICENSE_MIT2"); },
         "ruffle/LICENSE_MIT2", "ruffle/LICENSE_MIT2", linkOut, false},
        {"a script of the game's player linked to a device",
         [](const fs::path& game, const fs::path&) { fs::create_symlink("/dev/zero", game / "ruffle/zero.js"); },
         "ruffle/zero.js", "ruffle/zero.js", linkOut, false},
        {"a named pipe in the game's player",
         [](const fs::path& game, const fs::path&) { ASSERT_EQ(::mkfifo((game / "ruffle/fifo.js").c_str(), 0644), 0); },
         "ruffle/fifo.js", "ruffle/fifo.js", "not a regular file", false},
        {"the engine a link to a private file",
         [](const fs::path& game, const fs::path& secret) {
             fs::remove(game / "vetrolo.swf");
             fs::create_symlink(secret, game / "vetrolo.swf");
         },
         "vetrolo.swf", "vetrolo.swf", linkOut},
        {"the questions file's copy a link out of the game",
         [](const fs::path& game, const fs::path& secret) {
             fs::remove(game / "xogopreg/preguntas.xml");
             fs::create_symlink(secret, game / "xogopreg/preguntas.xml");
         },
         "xogopreg/preguntas.xml", "xogopreg/preguntas.xml", linkOut},
        {"a medium a link out of the game",
         [](const fs::path& game, const fs::path& secret) {
             fs::remove(game / "xogotaboleiro/fondo.png");
             fs::create_symlink(secret, game / "xogotaboleiro/fondo.png");
         },
         "xogotaboleiro/fondo.png", "xogotaboleiro/fondo.png", linkOut},
        {"a media folder a link to its sibling",
         [](const fs::path& game, const fs::path&) {
             fs::remove_all(game / "xogopreg");
             fs::create_directory_symlink("xogotaboleiro", game / "xogopreg");
         },
         "xogopreg", "xogopreg", "a link to another folder of the game"},
        {"a medium that is a named pipe",
         [](const fs::path& game, const fs::path&) {
             fs::remove(game / "xogotaboleiro/fondo.png");
             ASSERT_EQ(::mkfifo((game / "xogotaboleiro/fondo.png").c_str(), 0644), 0);
         },
         "xogotaboleiro/fondo.png", "xogotaboleiro/fondo.png", "not a regular file"},
        {"a medium that cannot be read",
         [](const fs::path& game, const fs::path&) { fs::permissions(game / "xogotaboleiro/fondo.png", fs::perms::none); },
         "xogotaboleiro/fondo.png", "xogotaboleiro/fondo.png", "cannot be read: Permission denied", true, true},
        {"a medium named with an escape sequence", renameMedium("esc\033[31mred.png"), "xogopreg/esc\\x1b[31mred.png",
         "xogopreg/esc\033[31mred.png", "its name holds a control character, which a zip cannot hold"},
        {"a medium named with a newline", renameMedium("nl\nx.png"), "xogopreg/nl\\nx.png", "xogopreg/nl\nx.png",
         "its name holds a control character, which a zip cannot hold"},
        {"a medium named with a tab", renameMedium("tab\tx.png"), "xogopreg/tab\\tx.png", "xogopreg/tab\tx.png",
         "its name holds a control character, which a zip cannot hold"},
    };

    const ScratchDir dir;
    const fs::path built = dir.path() / "feito/destino";
    ASSERT_TRUE(buildGame(dir, built, true));
    const std::string withPlayer = programCopy(dir, "programa", true);
    const std::string withoutPlayer = programCopy(dir, "programa-sen-reprodutor", false);
    readableByAll(dir.path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path row = dir.path() / ("caso" + std::to_string(&c - cases.data()));
        const fs::path game = row / "destino";
        fs::create_directories(row / "secreto");
        fs::copy(built, game, fs::copy_options::recursive);
        readableByAll(row);
        const std::string secret = secretText();
        std::ofstream(row / "secreto/id_rsa", std::ios::binary) << secret;
        fs::permissions(row / "secreto/id_rsa", fs::perms::owner_read | fs::perms::owner_write);
        c.tamper(game, row / "secreto/id_rsa");
        if (::testing::Test::HasFatalFailure())
            return;

        TRunLimits limits;
        limits.seconds = 60;
        // Root reads a file of mode 000 all the same: the run is then another user's, as a
        // teacher's is. A user who is not root cannot read it already.
        if (c.asNobody && ::geteuid() == 0)
            limits.user = nobody();
        fs::create_directories(row / "paquetes");
        fs::permissions(row / "paquetes", fs::perms::all); // for the run as nobody
        const std::string zip = (row / "paquetes/xogo.zip").string();
        const CliResult r =
            runProgram(c.playerBesideProgram ? withPlayer : withoutPlayer, {"publish", game.string(), "--zip", zip}, limits);
        if (r.hung) {
            ADD_FAILURE() << "hung";
            continue;
        }
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        const std::string line = "left out \"" + fs::canonical(row).string() + "/destino/" + c.path + "\": " + c.reason;
        EXPECT_TRUE(hasLine(r.out, line)) << line << "\n---\n" << r.out << r.err;
        if (!fs::is_regular_file(zip)) {
            ADD_FAILURE() << "no package written";
            continue;
        }
        for (const TZipEntry& entry : packageWithoutSecret(zip, markerOf(secret))) {
            const std::string left = "xogo/" + c.entry;
            EXPECT_TRUE(entry.name != left && entry.name.rfind(left + "/", 0) != 0) << entry.name << " is in the package";
            EXPECT_FALSE(std::any_of(entry.name.begin(), entry.name.end(),
                                     [](char ch) { return static_cast<unsigned char>(ch) < 32; }))
                << "an entry named with a control character: " << entry.name;
        }
    }
}

// A page is read whole to add the player; one larger than any launch page is refused as such,
// not as a page that is not there.
// The page says which files make the game: one that is a link out of the game (to a page
// beside it with a secret in a comment, to a device, to /proc) is not read, and nothing is
// written.
TEST(TamperPublish, APageThatLeadsOutOfTheGameIsNotRead)
{
    const struct {
        const char* what;
        std::function<void(const fs::path& game)> tamper;
    } cases[] = {
        {"a link to a page beside the game",
         [](const fs::path& game) {
             std::ofstream(game.parent_path() / "xogo.html", std::ios::binary)
                 << ReadFile(game / "xogo.html") << "<!-- " << secretText() << " -->\n";
             fs::remove(game / "xogo.html");
             fs::create_symlink("../xogo.html", game / "xogo.html");
         }},
        {"a link to a device",
         [](const fs::path& game) {
             fs::remove(game / "xogo.html");
             fs::create_symlink("/dev/zero", game / "xogo.html");
         }},
        {"a link to this process's environment",
         [](const fs::path& game) {
             fs::remove(game / "xogo.html");
             fs::create_symlink("/proc/self/environ", game / "xogo.html");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchDir dir;
        const fs::path game = dir.path() / "destino";
        ASSERT_TRUE(buildGame(dir, game, false));
        c.tamper(game);
        const std::string zip = (dir.path() / "xogo.zip").string();
        const CliResult r = runProgram(programCopy(dir, "programa", true),
                                       {"publish", game.string(), "xogo.html", "--zip", zip});
        ASSERT_FALSE(r.hung) << "hung";
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("is a symbolic link that leads outside the game folder: it is not read"), std::string::npos)
            << r.out;
        EXPECT_TRUE(hasLine(r.out, "nothing written")) << r.out;
        EXPECT_FALSE(fs::exists(zip));
    }
}

// An XML copy that cannot go in is said once, though its media folder lists it too.
TEST(TamperPublish, AnXMLCopyKeptOutIsNamedOnce)
{
    const ScratchDir dir;
    const fs::path game = dir.path() / "destino";
    ASSERT_TRUE(buildGame(dir, game, false));
    fs::remove(game / "xogopreg/preguntas.xml");
    ASSERT_EQ(::mkfifo((game / "xogopreg/preguntas.xml").c_str(), 0644), 0);
    const std::string zip = (dir.path() / "xogo.zip").string();
    const CliResult r = runProgram(programCopy(dir, "programa", true), {"publish", game.string(), "--zip", zip});
    ASSERT_FALSE(r.hung) << "hung";
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    const std::string line =
        "left out \"" + fs::canonical(game).string() + "/xogopreg/preguntas.xml\": not a regular file";
    const std::vector<std::string> lines = LinesOf(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << r.out;
}

// A game folder made by another hand whose board copy names a picture in two letter cases, or
// in two Unicode forms, both there: one file to a stick or macOS, so the later spelling is left
// out and named as a twin, never as a file no XML file names.
TEST(TamperPublish, TwinsAnXMLCopyNamesAreLeftOutAsTwins)
{
    const struct {
        const char* kept;
        const char* twin;
    } cases[] = {{"fondo.png", "Fondo.png"}, {"\xC3\xA1rbore.png", "a\xCC\x81rbore.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twin);
        const ScratchDir dir;
        const fs::path game = dir.path() / "destino";
        ASSERT_TRUE(buildGame(dir, game, false));
        const fs::path board = game / "xogotaboleiro";
        if (!fs::exists(board / c.kept))
            fs::copy_file(board / "fondo.png", board / c.kept);
        fs::copy_file(board / "fondo.png", board / c.twin);
        std::ofstream(board / "taboleiro.xml", std::ios::binary)
            << "<config><imaxefondo>" << c.kept << "</imaxefondo><logo>" << c.twin << "</logo></config>\n";
        const std::string zip = (dir.path() / "xogo.zip").string();
        const CliResult r = runProgram(programCopy(dir, "programa", true), {"publish", game.string(), "--zip", zip});
        ASSERT_FALSE(r.hung) << "hung";
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        const std::string left = "left out \"" + (fs::canonical(board) / c.twin).string() + "\": ";
        bool named = false;
        for (const std::string& line : LinesOf(r.out))
            named = named || (line.rfind(left, 0) == 0 && line.find("which the XML file also names") != std::string::npos);
        EXPECT_TRUE(named) << r.out;
        EXPECT_EQ(r.out.find(left + "no XML file of the game names it"), std::string::npos) << r.out;
    }
}

TEST(TamperPublish, APageLargerThanALaunchPageIsRefusedAsSuch)
{
    const ScratchDir dir;
    const fs::path game = dir.path() / "destino";
    ASSERT_TRUE(buildGame(dir, game, false));
    {
        std::ofstream page(game / "xogo.html", std::ios::binary | std::ios::app);
        page << "<!-- " << std::string(17 * 1024 * 1024, 'x') << " -->\n";
    }
    const std::string zip = (dir.path() / "xogo.zip").string();
    const CliResult r = runProgram(programCopy(dir, "programa", true), {"publish", game.string(), "--zip", zip});
    ASSERT_FALSE(r.hung) << "hung";
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("error \"The page \\\"xogo.html\\\" in \\\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("is larger than a launch page can be (16 MB)"), std::string::npos) << r.out;
    EXPECT_TRUE(hasLine(r.out, "nothing written")) << r.out;
    EXPECT_FALSE(fs::exists(zip));
}

// Names a zip cannot hold: check warns at the line that names each, and a build of them is
// incomplete for that reason.
TEST(TamperNames, ControlCharactersAreWarnedOfAndMakeABuildIncomplete)
{
    const ScratchDir dir;
    struct TName {
        std::string name, quoted;
        int line;
    };
    const std::vector<TName> names{
        // The newline in the second name puts the third a line further on.
        {"esc\033[31mred.png", "esc\\x1b[31mred.png", 4}, {"nl\nx.png", "nl\\nx.png", 5}, {"tab\tx.png", "tab\\tx.png", 7}};
    std::string questions = "<xogo a='1'>\n<preguntas><pregunta>\n<imaxe>foto.png</imaxe>\n";
    for (const TName& n : names) {
        questions += "<imaxe>" + n.name + "</imaxe>\n";
        dir.write("q/" + n.name, ReadFile(kMedia + "picture.png"));
    }
    questions += "</pregunta></preguntas></xogo>\n";
    dir.write("q/foto.png", ReadFile(kMedia + "picture.png"));
    const std::string q = dir.write("q/preguntas.xml", questions);
    const std::string t = dir.write("q/taboleiro.xml", "<config/>");
    const std::string folder = fs::canonical(dir.path()).string() + "/q/";

    const CliResult check = RunCliBounded({"check", q});
    EXPECT_EQ(check.status, 1) << check.out;
    for (const TName& n : names) {
        const std::string line = q + ":" + std::to_string(n.line) + ": warning: \"" + folder + n.quoted +
                                 "\" holds a control character, which a zip cannot hold: rename the file";
        EXPECT_TRUE(hasLine(check.out, line)) << line << "\n---\n" << check.out;
    }

    fs::create_directory(dir.path() / "d");
    const CliResult build = RunCliBounded({"build", "--questions", q, "--board", t, "--dest", (dir.path() / "d").string()});
    EXPECT_EQ(build.status, 3) << build.out;
    for (const TName& n : names) {
        bool said = false;
        for (const std::string& line : LinesOf(build.out))
            said = said || (line.find(n.quoted) != std::string::npos &&
                            line.find("holds a control character, which a zip cannot hold") != std::string::npos);
        EXPECT_TRUE(said) << n.quoted << "\n---\n" << build.out;
    }
}

// "árbore.png" spelt with U+00E1 and with "a" and U+0301 is one name to macOS and to bsdtar:
// like two names that differ in letter case, the later is warned of and not copied.
TEST(TamperNames, TwinsByUnicodeNormalisationAreOneName)
{
    const ScratchDir dir;
    const std::string composed = "\xC3\xA1rbore.png", decomposed = "a\xCC\x81rbore.png";
    const std::string picture = ReadFile(kMedia + "picture.png");
    dir.write("q/" + composed, picture);
    dir.write("q/" + decomposed, picture + "another picture");
    const std::string q = dir.write("q/preguntas.xml", "<xogo a='1'>\n<preguntas><pregunta>\n<imaxe>" + composed +
                                                           "</imaxe>\n<imaxe>" + decomposed +
                                                           "</imaxe>\n</pregunta></preguntas></xogo>\n");
    const std::string t = dir.write("q/taboleiro.xml", "<config/>");

    const CliResult check = RunCliBounded({"check", q});
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_TRUE(hasLineLike(check.out, q + ":4: warning: ", "Unicode", "")) << check.out;
    EXPECT_FALSE(hasLineLike(check.out, q + ":3: warning: ", "Unicode", "")) << "the first is the one kept\n" << check.out;

    const fs::path dest = dir.path() / "d";
    fs::create_directory(dest);
    const CliResult build = RunCliBounded({"build", "--questions", q, "--board", t, "--dest", dest.string()});
    EXPECT_EQ(build.status, 3) << build.out;
    // Only the ASCII of the name is matched: the report may print other text as \x escapes.
    EXPECT_TRUE(hasLineLike(build.out, "not copied \"" + dir.path().string() + "/q/a", "rbore.png\": ", "")) << build.out;
    EXPECT_TRUE(hasLineLike(build.out, "not copied \"" + dir.path().string() + "/q/a", "Unicode", "")) << build.out;
    EXPECT_EQ(ReadFile(dest / "xogopreg" / composed), picture);
    EXPECT_FALSE(fs::exists(dest / "xogopreg" / decomposed));
}

// A file saved as UTF-16 by its editor is said to be one, with what to do, whatever its byte order.
TEST(TamperCheck, Utf16FilesAreToldToBeSavedAsUtf8)
{
    const std::string text = "<xogo a='1'/>\n";
    std::string little("\xFF\xFE", 2), big("\xFE\xFF", 2);
    for (const char c : text) {
        little += std::string{c, '\0'};
        big += std::string{'\0', c};
    }
    const ScratchDir dir;
    for (const auto& [name, bytes] : {std::pair{"le.xml", little}, std::pair{"be.xml", big}}) {
        SCOPED_TRACE(name);
        const std::string file = dir.write(name, bytes);
        const CliResult r = RunCliBounded({"check", file});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_TRUE(hasLine(r.out + r.err, file + ": error: the file is UTF-16 text, which the reader does not take: save it as UTF-8"))
            << r.out << r.err;
    }
}

// A file larger than the reader takes, whether a file on disk or a pipe that never ends, is
// refused before it is read whole: under a memory limit of 1 GB the check still ends, saying why.
TEST(TamperCheck, AFileLargerThanTheReaderTakesIsRefusedInBoundedMemory)
{
    const ScratchDir dir;
    const fs::path large = dir.path() / "grande.xml";
    {
        const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 300LL * 1024 * 1024), 0);
        ::close(fd);
    }
    const std::string shellQuoted = "'" + std::string(QUELVOR_CLI_PATH) + "'";
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"a sparse file of 300 MB", {QUELVOR_CLI_PATH, "check", large.string()}},
        {"a pipe that never ends", {"/bin/sh", "-c", "yes '<a>' | " + shellQuoted + " check /dev/stdin"}},
    };
    for (const auto& [what, argv] : cases) {
        SCOPED_TRACE(what);
        TRunLimits limits;
        limits.seconds = 60;
#if !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer maps terabytes of shadow memory, so a limit on the address space
        // stops it from starting: under it, the run is held to its time alone.
        limits.addressSpace = 1000000000;
#endif
        const CliResult r = RunBounded(argv, limits);
        ASSERT_FALSE(r.hung) << "hung: the input was read on and on";
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("bad_alloc"), std::string::npos) << r.out << r.err;
        EXPECT_TRUE(hasLineLike(r.out + r.err, "", "error: ", "is larger than the reader takes (256 MB)")) << r.out << r.err;
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Within the reader's limit, but with a tree larger than the memory the run may have: refused
// for that reason, exit 1, never a crash of the program.
TEST(TamperCheck, AFileWhoseTreeDoesNotFitInTheMemoryGivenIsRefused)
{
    const ScratchDir dir;
    const fs::path large = dir.path() / "preguntas.xml";
    {
        std::ofstream out(large, std::ios::binary);
        out << "<xogo nome=\"x\"><preguntas>\n";
        const std::string question = "<pregunta><imaxe>m/a.png</imaxe></pregunta>\n";
        for (int i = 0; i < 5000000; ++i)
            out << question;
        out << "</preguntas></xogo>\n";
    }
    TRunLimits limits;
    limits.seconds = 60;
    limits.addressSpace = 600000000;
    const CliResult r = RunBounded({QUELVOR_CLI_PATH, "check", large.string()}, limits);
    fs::remove(large);
    ASSERT_FALSE(r.hung) << "hung";
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("bad_alloc"), std::string::npos) << r.out << r.err;
    EXPECT_TRUE(hasLineLike(r.out, "", "error: ", "too large for the memory the reader has here")) << r.out << r.err;
}
#endif

} // namespace

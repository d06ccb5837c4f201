// Media swapped, rewritten, cut short or replaced by a pipe while a real build or publish reads them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <linux/fs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "zipentries.h"

namespace fs = std::filesystem;

namespace {

const std::string kMedia = QUELVOR_MEDIA_FIXTURES "/";
constexpr int kRuns = 20;       // of each kind of race: a run takes a few tens of milliseconds
constexpr int kRunSeconds = 30; // a run past this has hung

// A text found nowhere else, in a file outside the game: no game or package may hold it.
const std::string kMarker = "quelvor-secret-" + std::to_string(::getpid()) + "-7d41e0";

// A second picture, other in its bytes from its first on and larger: a PNG with a comment.
std::string otherPicture()
{
    const std::string png = ReadFile(kMedia + "picture.png");
    const std::string data = "Comment" + std::string(1, '\0') + std::string(600, 'b');
    std::string chunk = "tEXt" + data;
    const uLong crc = ::crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    chunk = be32(static_cast<std::uint32_t>(data.size())) + chunk + be32(static_cast<std::uint32_t>(crc));
    const std::size_t afterHeader = 8 + 25; // the signature and IHDR
    return png.substr(0, afterHeader) + chunk + png.substr(afterHeader);
}

bool exchange(const fs::path& a, const fs::path& b)
{
    return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// A sparse file: `head`, then zeros up to `size`.
void writeSparse(const fs::path& path, const std::string& head, off_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// Whether `bytes` is exactly such a sparse file of one of `sizes`.
bool isWholeSparse(const std::string& bytes, const std::string& head, const std::vector<off_t>& sizes)
{
    if (std::find(sizes.begin(), sizes.end(), static_cast<off_t>(bytes.size())) == sizes.end())
        return false;
    if (bytes.compare(0, head.size(), head) != 0)
        return false;
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(head.size()), bytes.end(), [](char c) { return c == 0; });
}

enum class TRace {
    LinkSwappedIn, // the medium and a link to the secret exchanged, again and again
    Rewritten,     // the medium and another picture exchanged: each a whole file, of two sizes
    Truncated,     // a large medium cut short and grown again, in place
    PipeSwappedIn, // the medium and a named pipe exchanged
};

const char* nameOf(TRace race)
{
    switch (race) {
    case TRace::LinkSwappedIn: return "a link to the secret swapped in";
    case TRace::Rewritten: return "the medium rewritten with other bytes";
    case TRace::Truncated: return "the medium truncated";
    case TRace::PipeSwappedIn: return "a named pipe swapped in";
    }
    return "";
}

// A large medium: an MP3 frame and then zeros, so that the engine takes it for a sound; the
// race cuts it to the smaller size and grows it back. It lies on the file system the game is
// written to, and is read through the page cache: long enough a read to be changed under it.
constexpr off_t kLarge = 48LL * 1024 * 1024;
constexpr off_t kCut = 4LL * 1024 * 1024;

// One kind of race: the secret, the file tampered with and what is swapped with it, and the
// helper thread that changes it while a run goes on.
class TScene {
public:
    TScene(const ScratchDir& dir, TRace race) : dir_(dir), race_(race)
    {
        secret_ = dir.write("secreto/id_rsa", "-----BEGIN OPENSSH PRIVATE KEY-----\n" + kMarker + "\n-----END-----\n");
        fs::create_directories(dir.path() / "troco");
        picture_ = ReadFile(kMedia + "picture.png");
        mp3Head_ = ReadFile(kMedia + "sound.mp3");
    }

    // Makes `target` the file the helper changes, and what it swaps with it.
    void prepare(const fs::path& target)
    {
        target_ = target;
        spare_ = dir_.path() / "troco" / target.filename();
        std::error_code ec;
        fs::remove(spare_, ec);
        switch (race_) {
        case TRace::LinkSwappedIn: fs::create_symlink(secret_, spare_); break;
        case TRace::Rewritten: std::ofstream(spare_, std::ios::binary) << otherPicture(); break;
        case TRace::PipeSwappedIn: ASSERT_EQ(::mkfifo(spare_.c_str(), 0644), 0); break;
        case TRace::Truncated: break;
        }
    }

    // The whole versions the tampered file has while the helper runs.
    bool isAVersion(const std::string& bytes) const
    {
        if (race_ == TRace::Truncated)
            return isWholeSparse(bytes, mp3Head_, {kLarge, kCut});
        return bytes == picture_ || (race_ == TRace::Rewritten && bytes == otherPicture());
    }

    void start()
    {
        stop_ = false;
        changes_ = 0;
        failure_.clear();
        helper_ = std::thread([this] {
            int fd = -1;
            if (race_ == TRace::Truncated && (fd = ::open(target_.c_str(), O_WRONLY)) < 0)
                failure_ = std::string("cannot open the medium: ") + std::strerror(errno);
            while (!stop_ && failure_.empty()) {
                const bool done = race_ == TRace::Truncated
                                      ? ::ftruncate(fd, changes_ % 2 == 0 ? kCut : kLarge) == 0
                                      : exchange(target_, spare_);
                if (!done)
                    failure_ = std::string("the change failed: ") + std::strerror(errno);
                else
                    ++changes_;
                // Paced, so that changes land both between the run's reads and within them.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            if (fd >= 0) {
                if (::ftruncate(fd, kLarge) != 0 && failure_.empty())
                    failure_ = "cannot grow the medium back";
                ::close(fd);
            }
        });
    }

    // Stops the helper and puts the medium back as it was.
    void stop()
    {
        stop_ = true;
        helper_.join();
        if (race_ != TRace::Truncated && changes_ % 2 == 1) {
            EXPECT_TRUE(exchange(target_, spare_)) << std::strerror(errno);
        }
        EXPECT_EQ(failure_, "") << nameOf(race_);
        EXPECT_GT(changes_, 0) << "the helper changed nothing during the run";
    }

private:
    const ScratchDir& dir_;
    TRace race_;
    std::string secret_;
    std::string picture_, mp3Head_;
    fs::path target_, spare_;
    std::thread helper_;
    std::atomic<bool> stop_{false};
    std::atomic<long> changes_{0};
    std::string failure_;
};

void writeSources(const ScratchDir& dir, TRace race)
{
    const bool large = race == TRace::Truncated;
    dir.write("fontes/preguntas.xml", std::string("<xogo a='1'>\n") + (large ? "<intro son='grande.mp3'/>\n" : "") +
                                          "<preguntas><pregunta><imaxe>foto.png</imaxe></pregunta></preguntas>\n</xogo>\n");
    dir.write("fontes/taboleiro.xml", "<config><imaxefondo>fondo.png</imaxefondo></config>\n");
    dir.write("fontes/foto.png", ReadFile(kMedia + "picture.png"));
    dir.write("fontes/fondo.png", ReadFile(kMedia + "picture.png"));
    if (large)
        writeSparse(dir.path() / "fontes/grande.mp3", ReadFile(kMedia + "sound.mp3"), kLarge);
}

std::vector<std::string> buildArgs(const ScratchDir& dir, const fs::path& dest)
{
    return {"build", "--questions", (dir.path() / "fontes/preguntas.xml").string(),
            "--board", (dir.path() / "fontes/taboleiro.xml").string(), "--dest", dest.string()};
}

// Whether a report line other than a copy's names the file: what made the run incomplete.
bool namesOtherThanCopied(const std::string& out, const std::string& fileName)
{
    for (const std::string& line : LinesOf(out))
        if (line.rfind("copied \"", 0) != 0 && line.find(fileName) != std::string::npos)
            return true;
    return false;
}

TRunLimits runLimits()
{
    TRunLimits limits;
    limits.seconds = kRunSeconds;
    return limits;
}

// Builds while the helper changes one medium of the sources. Whoever wins each race, the game
// never holds the secret nor a torn copy, and a game said complete holds one whole version.
void raceBuilds(TRace race)
{
    const ScratchDir dir;
    writeSources(dir, race);
    TScene scene(dir, race);
    const std::string medium = race == TRace::Truncated ? "grande.mp3" : "foto.png";
    scene.prepare(dir.path() / "fontes" / medium);
    if (::testing::Test::HasFatalFailure())
        return;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const fs::path dest = dir.path() / ("xogo" + std::to_string(run));
        fs::create_directories(dest);
        scene.start();
        const CliResult r = RunCliBounded(buildArgs(dir, dest), runLimits());
        scene.stop();
        if (r.hung) {
            ADD_FAILURE() << "hung: the build did not end within " << kRunSeconds << " s";
            return; // one hang says it; the others would only take the suite's time
        }
        EXPECT_TRUE(r.status == 0 || r.status == 3) << r.status << '\n' << r.out << r.err;
        for (const auto& entry : fs::recursive_directory_iterator(dest)) {
            EXPECT_FALSE(entry.is_symlink()) << entry.path();
            if (entry.is_regular_file()) {
                EXPECT_EQ(ReadFile(entry.path()).find(kMarker), std::string::npos) << "the secret is in " << entry.path();
            }
        }
        const fs::path copy = dest / "xogopreg" / medium;
        if (fs::exists(fs::symlink_status(copy))) {
            EXPECT_TRUE(scene.isAVersion(ReadFile(copy)))
                << "a copy of " << fs::file_size(copy) << " bytes that is no whole version of the medium, exit "
                << r.status << '\n' << r.out;
        }
        if (r.status == 0) {
            EXPECT_TRUE(fs::is_regular_file(copy)) << "a complete game without its " << medium << '\n' << r.out;
        }
        if (r.status == 3) {
            EXPECT_TRUE(namesOtherThanCopied(r.out, medium)) << "incomplete, but not for " << medium << '\n' << r.out;
        }
        fs::remove_all(dest);
    }
}

// quelvor-cli copied beside a player of two small files: a run then packs the game and little
// else, so that the race, not the player, takes the time.
std::string programCopy(const ScratchDir& dir)
{
    fs::create_directories(dir.path() / "programa");
    fs::copy_file(QUELVOR_CLI_PATH, dir.path() / "programa/quelvor-cli");
    dir.write("programa/ruffle/ruffle.js", "/* the player */\n");
    dir.write("programa/ruffle/LICENSE_MIT", "MIT\n");
    return (dir.path() / "programa/quelvor-cli").string();
}

// Publishes while the helper changes one file of the game. Whoever wins each race, the package
// never holds the secret nor a torn entry, and a package said complete holds one whole version.
void racePublishes(TRace race)
{
    const ScratchDir dir;
    writeSources(dir, race);
    const fs::path game = dir.path() / "destino";
    fs::create_directories(game);
    const CliResult built = RunCliBounded(buildArgs(dir, game), runLimits());
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const std::string program = programCopy(dir);
    TScene scene(dir, race);
    const std::string medium = race == TRace::Truncated ? "grande.mp3" : "foto.png";
    scene.prepare(game / "xogopreg" / medium);
    if (::testing::Test::HasFatalFailure())
        return;
    fs::create_directories(dir.path() / "paquetes");
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string zip = (dir.path() / "paquetes" / ("xogo" + std::to_string(run) + ".zip")).string();
        scene.start();
        const CliResult r = RunBounded({program, "publish", game.string(), "--zip", zip}, runLimits());
        scene.stop();
        if (r.hung) {
            ADD_FAILURE() << "hung: the publish did not end within " << kRunSeconds << " s";
            return;
        }
        EXPECT_TRUE(r.status == 0 || r.status == 3) << r.status << '\n' << r.out << r.err;
        if (!fs::is_regular_file(zip)) {
            ADD_FAILURE() << "no package written, exit " << r.status << '\n' << r.out << r.err;
            continue;
        }
        EXPECT_EQ(ReadFile(zip).find(kMarker), std::string::npos) << "the secret's bytes are in the zip";
        std::vector<TZipEntry> entries;
        std::string why;
        EXPECT_TRUE(ReadZipEntries(zip, entries, why)) << why;
        bool packed = false;
        for (const TZipEntry& entry : entries) {
            EXPECT_EQ(entry.bytes.find(kMarker), std::string::npos) << "the secret is in " << entry.name;
            if (entry.name == "xogo/xogopreg/" + medium) {
                packed = true;
                EXPECT_TRUE(scene.isAVersion(entry.bytes))
                    << "an entry of " << entry.bytes.size() << " bytes that is no whole version of the medium, exit "
                    << r.status << '\n' << r.out;
            }
        }
        if (r.status == 0) {
            EXPECT_TRUE(packed) << "a complete package without its " << medium << '\n' << r.out;
        }
        if (r.status == 3) {
            EXPECT_TRUE(namesOtherThanCopied(r.out, medium)) << "incomplete, but not for " << medium << '\n' << r.out;
        }
        fs::remove(zip);
    }
}

TEST(RaceBuild, ALinkToASecretSwappedIn) { raceBuilds(TRace::LinkSwappedIn); }
TEST(RaceBuild, TheMediumRewrittenWithOtherBytes) { raceBuilds(TRace::Rewritten); }
TEST(RaceBuild, TheMediumTruncated) { raceBuilds(TRace::Truncated); }
TEST(RaceBuild, ANamedPipeSwappedIn) { raceBuilds(TRace::PipeSwappedIn); }

TEST(RacePublish, ALinkToASecretSwappedIn) { racePublishes(TRace::LinkSwappedIn); }
TEST(RacePublish, TheMediumRewrittenWithOtherBytes) { racePublishes(TRace::Rewritten); }
TEST(RacePublish, TheMediumTruncated) { racePublishes(TRace::Truncated); }
TEST(RacePublish, ANamedPipeSwappedIn) { racePublishes(TRace::PipeSwappedIn); }

// What the process has open: whether `file` is among it, and the size of the largest file it
// has open for writing (a copy, a package), which grows as the file is read into it.
struct TOpenFiles {
    bool holdsFile = false;
    off_t largestWritten = 0;
};

// A file of /proc as far as it can be read: one of a descriptor closed meanwhile gives an
// error mid-read (which a stream would throw), and then what was read, or nothing.
std::string procFile(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

TOpenFiles openFilesOf(pid_t pid, const fs::path& file)
{
    TOpenFiles open;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    for (fs::directory_iterator it(proc + "/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        if (fs::read_symlink(it->path(), linkError) == file) {
            open.holdsFile = true;
            continue;
        }
        long bits = O_RDONLY;
        for (const std::string& line : LinesOf(procFile(proc + "/fdinfo/" + it->path().filename().string())))
            if (line.rfind("flags:", 0) == 0)
                bits = std::strtol(line.c_str() + 6, nullptr, 8);
        struct stat status {};
        if ((bits & O_ACCMODE) != O_RDONLY && ::stat(it->path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
            open.largestWritten = std::max(open.largestWritten, status.st_size);
    }
    return open;
}

// Starts `argv` and, while it holds `medium` open and has written a good part of it elsewhere
// but far from all, cuts the medium short: a change made for certain in the middle of the read,
// however the program reads (a copy in the kernel shows no progress until it returns). False
// when the run ended first.
bool changeMidRead(const std::vector<std::string>& argv, const fs::path& medium, CliResult& result)
{
    const off_t size = static_cast<off_t>(fs::file_size(medium));
    TBoundedRun run(argv, runLimits());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunSeconds);
    bool changed = false;
    while (!changed && std::chrono::steady_clock::now() < deadline) {
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(run.Pid()), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0)
            break; // left for Wait() to reap
        const TOpenFiles open = openFilesOf(run.Pid(), medium);
        if (open.holdsFile && open.largestWritten > 32LL * 1024 * 1024 && open.largestWritten < size / 2) {
            EXPECT_EQ(::truncate(medium.c_str(), kCut), 0) << std::strerror(errno);
            changed = true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    result = run.Wait();
    return changed;
}

// A medium that changes while the build copies it: the copy is not put in its place, and the
// report says why, so that the author builds again.
TEST(RaceMidRead, ABuildNamesAMediumChangedWhileCopiedAndKeepsNoCopy)
{
    const ScratchDir dir;
    writeSources(dir, TRace::Truncated);
    const fs::path medium = fs::canonical(dir.path() / "fontes/grande.mp3");
    writeSparse(medium, ReadFile(kMedia + "sound.mp3"), 512LL * 1024 * 1024);
    const fs::path dest = dir.path() / "xogo";
    fs::create_directories(dest);
    std::vector<std::string> argv{QUELVOR_CLI_PATH};
    for (const std::string& arg : buildArgs(dir, dest))
        argv.push_back(arg);
    CliResult r;
    ASSERT_TRUE(changeMidRead(argv, medium, r)) << "the build read the medium before it could be changed\n" << r.out;
    ASSERT_FALSE(r.hung) << "hung";
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    const std::string failed = "failed \"" + (dir.path() / "fontes/grande.mp3").string() + "\" \"" +
                               (dest / "xogopreg/grande.mp3").string() + "\"";
    bool said = false;
    for (const std::string& line : LinesOf(r.out))
        said = said || (line.rfind(failed, 0) == 0 &&
                        line.find("changed while it was read; build or publish again") != std::string::npos);
    EXPECT_TRUE(said) << failed << "\n---\n" << r.out;
    EXPECT_FALSE(fs::exists(fs::symlink_status(dest / "xogopreg/grande.mp3")))
        << "a torn copy of " << fs::file_size(dest / "xogopreg/grande.mp3") << " bytes";
}

// A file of the game that changes while it is packed: its entry is left out, and it is named.
TEST(RaceMidRead, APublishLeavesOutAFileChangedWhileReadAndNamesIt)
{
    const ScratchDir dir;
    writeSources(dir, TRace::Truncated);
    const fs::path game = dir.path() / "destino";
    fs::create_directories(game);
    const CliResult built = RunCliBounded(buildArgs(dir, game), runLimits());
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const fs::path medium = fs::canonical(game / "xogopreg/grande.mp3");
    writeSparse(medium, ReadFile(kMedia + "sound.mp3"), 512LL * 1024 * 1024);
    const std::string zip = (dir.path() / "xogo.zip").string();
    CliResult r;
    ASSERT_TRUE(changeMidRead({programCopy(dir), "publish", game.string(), "--zip", zip}, medium, r))
        << "the publish read the medium before it could be changed\n" << r.out;
    ASSERT_FALSE(r.hung) << "hung";
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    const std::string line =
        "left out \"" + medium.string() + "\": changed while it was read; build or publish again";
    const std::vector<std::string> lines = LinesOf(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n---\n" << r.out;
    ASSERT_TRUE(fs::is_regular_file(zip)) << "no package written\n" << r.out;
    std::vector<TZipEntry> entries;
    std::string why;
    EXPECT_TRUE(ReadZipEntries(zip, entries, why)) << why;
    for (const TZipEntry& entry : entries)
        EXPECT_NE(entry.name, "xogo/xogopreg/grande.mp3") << "a torn entry of " << entry.bytes.size() << " bytes";
}

} // namespace

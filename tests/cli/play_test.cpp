// quelvor-cli play, run as a program, and build --with-player.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "rawhttp.h"


namespace fs = std::filesystem;

namespace {

const std::string kSample = QUELVOR_EXAMPLES_DIR "/mostra/";

// Starts quelvor-cli play ARGS with `files` for its descriptors; its pid, or -1.
pid_t spawnPlay(const std::vector<std::string>& args, const posix_spawn_file_actions_t& files)
{
    std::vector<std::string> all{QUELVOR_CLI_PATH, "play"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = Utf8Environment();
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, QUELVOR_CLI_PATH, &files, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// quelvor-cli play running in the background; stopped with SIGINT at the latest when the test ends.
class TPlaying {
public:
    explicit TPlaying(const std::vector<std::string>& args, const fs::path& outFile) : outFile_(outFile)
    {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (outFile.string() + ".err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_ = spawnPlay(args, files);
        posix_spawn_file_actions_destroy(&files);
    }
    ~TPlaying()
    {
        if (pid_ > 0)
            stop();
    }

    // The address it printed, waiting up to ten seconds for it.
    std::string address()
    {
        for (int i = 0; i < 1000; ++i) {
            const std::string out = ReadFile(outFile_);
            const std::size_t at = out.find("address ");
            if (at != std::string::npos && out.find('\n', at) != std::string::npos)
                return out.substr(at + 8, out.find('\n', at) - at - 8);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    // Sends SIGINT and answers the exit status (-1 unless it exited by itself).
    int stop(int signal = SIGINT)
    {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string out() const { return ReadFile(outFile_); }
    std::string err() const { return ReadFile(outFile_.string() + ".err"); }

private:
    fs::path outFile_;
    pid_t pid_ = -1;
};

int portOf(const std::string& address)
{
    const std::string prefix = "http://127.0.0.1:";
    if (address.rfind(prefix, 0) != 0)
        return 0;
    return std::stoi(address.substr(prefix.size()));
}

std::string pathOf(const std::string& address)
{
    return address.substr(address.find('/', std::string("http://").size()));
}

void buildSample(const fs::path& dest, const std::vector<std::string>& extra = {})
{
    fs::create_directories(dest);
    std::vector<std::string> args{"build", "--questions", kSample + "preguntas.xml", "--board", kSample + "taboleiro.xml",
                                  "--dest", dest.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
}

// quelvor-cli play with its stdout on a pipe of one page, which the test reads only when told.
class TPlayingToAPipe {
public:
    explicit TPlayingToAPipe(const std::vector<std::string>& args)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        ::fcntl(ends[1], F_SETPIPE_SZ, 4096); // full after a hundred lines or so
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_ = spawnPlay(args, files);
        posix_spawn_file_actions_destroy(&files);
        ::close(ends[1]);
        out_ = ends[0];
    }
    ~TPlayingToAPipe()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }

    // Reads what play has printed until `text` turns up (true), the pipe closes, or `wait` ends.
    bool ReadUntil(const std::string& text, std::chrono::milliseconds wait = std::chrono::seconds(10))
    {
        return ReadUntil([&text](const std::string& printed) { return printed.find(text) != std::string::npos; },
                         wait);
    }

    // The same, until what has been printed satisfies `done`.
    bool ReadUntil(const std::function<bool(const std::string&)>& done,
                   std::chrono::milliseconds wait = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!done(printed_)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd watch{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            printed_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    int Port() const
    {
        const std::size_t at = printed_.find("address http://127.0.0.1:");
        return at == std::string::npos ? 0 : std::atoi(printed_.c_str() + at + 25);
    }

    // SIGINT, then the exit status once it has ended, waiting for it at most `wait`
    // (-1 when it has not ended by then, or not by exiting).
    int Interrupt(std::chrono::milliseconds wait)
    {
        ::kill(pid_, SIGINT);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        int status = 0;
        pid_t done = 0;
        while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done != pid_)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& Printed() const { return printed_; }

    // As when the reader ends (`play ... | head -2`): what play prints next goes nowhere.
    void CloseOutput()
    {
        ::close(out_);
        out_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string printed_;
};

// Many more requests than the pipe and the queue before it hold, as fast as they go.
int flood(int port, int requests)
{
    int answered = 0;
    for (int sent = 0; sent < requests; sent += 100)
        answered += PipelinedHeads(port, "/vetrolo.swf", std::min(100, requests - sent));
    return answered;
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The requests that play says it could not log, over all its "... N requests not logged" lines.
std::size_t notLoggedIn(const std::string& out)
{
    std::size_t notLogged = 0;
    for (std::size_t at = out.find("\n... "); at != std::string::npos; at = out.find("\n... ", at + 1))
        notLogged += std::stoul(out.substr(at + 5));
    return notLogged;
}

// The requests play has told of: printed, or counted as not logged.
std::size_t accountedFor(const std::string& out)
{
    return countOf(out, "\nrequest ") + notLoggedIn(out);
}

} // namespace

TEST(CliPlay, ServesTheGameUntilInterrupted)
{
    const ScratchDir dir;
    const fs::path dest = dir.path() / "o meu xogo";
    buildSample(dest, {"--name", "primeiro \xC3\xA1rbore.html"});
    const std::string page = ReadFile(dest / "primeiro \xC3\xA1rbore.html");

    for (const int signal : {SIGINT, SIGTERM}) {
        TPlaying play({dest.string()}, dir.path() / "play.out");
        const std::string address = play.address();
        const int port = portOf(address);
        ASSERT_NE(port, 0) << play.out() << play.err();
        EXPECT_EQ(pathOf(address), "/primeiro%20%C3%A1rbore.html");

        TRawResponse got = RawRequest(port, "GET", pathOf(address));
        EXPECT_EQ(got.status, 200);
        EXPECT_NE(got.body.find("<script src=\"/ruffle/ruffle.js\"></script></head>"), std::string::npos) << got.body;
        got = RawRequest(port, "GET", "/ruffle/ruffle.js");
        EXPECT_EQ(got.status, 200);
        EXPECT_EQ(got.body, ReadFile(fs::path(QUELVOR_CLI_PATH).parent_path() / "ruffle/ruffle.js"));
        EXPECT_EQ(RawRequest(port, "GET", "/primeiro%20%C3%A1rborepreg/preguntas.xml").body,
                  ReadFile(kSample + "preguntas.xml"));

        EXPECT_EQ(play.stop(signal), 0) << play.err();
        EXPECT_FALSE(Connects("127.0.0.1", port));
        const std::string out = play.out();
        EXPECT_EQ(out.rfind("serving \"" + dest.string() + "\"\naddress " + address + "\n", 0), 0u) << out;
        // Printed as the other commands quote names: under a UTF-8 locale, as they are.
        EXPECT_NE(out.find("request GET \"/primeiro \xc3\xa1rbore.html\" 200\n"), std::string::npos) << out;
        EXPECT_NE(out.find("request GET \"/ruffle/ruffle.js\" 200\n"), std::string::npos) << out;
        EXPECT_EQ(out.substr(out.size() - 17), "stopping\nstopped\n") << out;
        EXPECT_EQ(play.err(), "");
    }
    EXPECT_EQ(ReadFile(dest / "primeiro \xC3\xA1rbore.html"), page);
}

// Output nobody reads (a full pipe, a terminal paused with Ctrl+S) holds up neither serving
// nor stopping; once read again, it tells how many requests it could not log.
TEST(CliPlay, OutputNobodyReadsBlocksNothing)
{
    const ScratchDir dir;
    const fs::path dest = dir.path() / "xogo";
    buildSample(dest);
    constexpr int kRequests = 2500;

    for (const bool readAgain : {false, true}) {
        SCOPED_TRACE(readAgain ? "read again before Ctrl+C" : "never read again");
        TPlayingToAPipe play({dest.string()});
        ASSERT_TRUE(play.ReadUntil("/xogo.html\n")) << play.Printed();
        const int port = play.Port();
        ASSERT_NE(port, 0) << play.Printed();

        EXPECT_EQ(flood(port, kRequests), kRequests);
        EXPECT_EQ(RawRequest(port, "GET", "/xogo.html").status, 200);
        if (!readAgain) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(play.Interrupt(std::chrono::seconds(5)), 0);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
            continue;
        }
        // Read on until every request is printed or counted; only "stopping" and "stopped"
        // are left to come, and the pipe holds them even when nobody reads during Ctrl+C.
        constexpr std::size_t kAnswered = kRequests + 1;
        ASSERT_TRUE(play.ReadUntil([](const std::string& out) { return accountedFor(out) >= kAnswered; }))
            << play.Printed().substr(play.Printed().size() - 500);
        EXPECT_GT(notLoggedIn(play.Printed()), 0u);
        EXPECT_EQ(accountedFor(play.Printed()), kAnswered);
        EXPECT_EQ(play.Interrupt(std::chrono::seconds(5)), 0);
        play.ReadUntil("stopped\n", std::chrono::seconds(5));
        const std::string& out = play.Printed();
        ASSERT_GE(out.size(), 17u);
        EXPECT_EQ(out.substr(out.size() - 17), "stopping\nstopped\n");
        EXPECT_EQ(accountedFor(out), kAnswered);
    }
}

// Output whose reader has gone (`quelvor-cli play DIR | head -2`): the log stops, serving goes
// on, and Ctrl+C ends play as usual.
TEST(CliPlay, OutputWhoseReaderHasGoneStopsTheLogOnly)
{
    const ScratchDir dir;
    const fs::path dest = dir.path() / "xogo";
    buildSample(dest);
    TPlayingToAPipe play({dest.string()});
    ASSERT_TRUE(play.ReadUntil("/xogo.html\n")) << play.Printed();
    const int port = play.Port();
    ASSERT_NE(port, 0) << play.Printed();
    play.CloseOutput();

    EXPECT_EQ(RawRequest(port, "GET", "/xogo.html").status, 200);
    // Time for the log to write that request to the pipe nobody reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(RawRequest(port, "GET", "/vetrolo.swf").status, 200) << "still serving";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(play.Interrupt(std::chrono::seconds(5)), 0) << "ended by itself, not by SIGPIPE";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(CliPlay, APageNamedOnTheCommandLine)
{
    const ScratchDir dir;
    const fs::path dest = dir.path() / "xogos";
    buildSample(dest, {"--name", "un.html"});
    buildSample(dest, {"--name", "dous.html"});
    TPlaying play({dest.string(), "dous.html"}, dir.path() / "play.out");
    const std::string address = play.address();
    EXPECT_EQ(pathOf(address), "/dous.html") << play.out() << play.err();
    EXPECT_EQ(RawRequest(portOf(address), "GET", "/dous.html").status, 200);
    EXPECT_EQ(play.stop(), 0);
}

TEST(CliPlay, UsageErrors)
{
    const ScratchDir dir;
    const fs::path dest = dir.path() / "xogos";
    buildSample(dest, {"--name", "un.html"});
    buildSample(dest, {"--name", "dous.html"});
    fs::create_directory(dir.path() / "baleiro");
    const std::string d = dest.string();
    struct TCase {
        std::vector<std::string> args;
        std::string problem;
    };
    const std::vector<TCase> cases{
        {{"play"}, "DIR is required"},
        {{"play", d, "un.html", "extra"}, "too many arguments"},
        {{"play", (dir.path() / "non-existe").string()}, "not a folder: \"" + (dir.path() / "non-existe").string() + "\""},
        {{"play", d + "/un.html"}, "not a folder: \"" + d + "/un.html\""},
        {{"play", d}, "several pages in \"" + d + "\": \"dous.html\" \"un.html\"; name one as PAGE"},
        {{"play", (dir.path() / "baleiro").string()},
         "no .html page in \"" + (dir.path() / "baleiro").string() + "\"; name one as PAGE"},
        {{"play", d, "tres.html"}, "no page \"tres.html\" in \"" + d + "\""},
        {{"play", d, d + "/un.html"}, "PAGE must be a path inside DIR, not \"" + d + "/un.html\""},
        {{"play", d, "../xogos/un.html"}, "PAGE must be a path inside DIR, not \"../xogos/un.html\""},
        {{"play", d, "./un.html"}, "PAGE must be a path inside DIR, not \"./un.html\""},
    };
    for (const TCase& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2) << c.problem;
        EXPECT_EQ(r.out, "") << c.problem;
        EXPECT_EQ(r.err, "quelvor-cli play: " + c.problem + "\nusage: quelvor-cli play DIR [PAGE]\n");
    }
}

TEST(CliBuild, WithPlayerCopiesThePlayerAndThePageLoadsIt)
{
    const ScratchDir dir;
    const fs::path plain = dir.path() / "plain";
    const fs::path published = dir.path() / "published";
    buildSample(plain);
    buildSample(published, {"--with-player"});

    const fs::path player = fs::path(QUELVOR_CLI_PATH).parent_path() / "ruffle";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(player))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(published / "ruffle" / name), ReadFile(player / name)) << name;
    EXPECT_FALSE(fs::exists(plain / "ruffle"));

    const std::string plainPage = ReadFile(plain / "xogo.html");
    EXPECT_EQ(plainPage, ReadFile(QUELVOR_PAGE_FIXTURE)) << "without the option the page is as before";
    // The player's line goes before "</head>": a guard for a page opened as a file, then the tag.
    const std::size_t headEnd = plainPage.find("</head>");
    const std::string publishedPage = ReadFile(published / "xogo.html");
    ASSERT_GT(publishedPage.size(), plainPage.size());
    const std::size_t added = publishedPage.size() - plainPage.size();
    EXPECT_EQ(publishedPage.substr(0, headEnd), plainPage.substr(0, headEnd));
    EXPECT_EQ(publishedPage.substr(headEnd + added), plainPage.substr(headEnd));
    const std::string line = publishedPage.substr(headEnd, added);
    const std::string tag = "<script src=\"ruffle/ruffle.js\"></script>";
    EXPECT_EQ(line.rfind("<script>if(location.protocol===\"file:\"){", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - tag.size()), tag);

    // The flag goes anywhere among the options, and is no option that takes a value.
    const fs::path first = dir.path() / "first";
    fs::create_directory(first);
    const CliResult r = RunCli({"build", "--with-player", "--questions", kSample + "preguntas.xml", "--board",
                                kSample + "taboleiro.xml", "--dest", first.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(first / "ruffle/ruffle.js"));
}

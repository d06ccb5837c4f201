// The preview server against slow, idle and hostile clients on 127.0.0.1.
//
// Whatever they do, others are answered, memory stays bounded and Stop returns at once.
// These check liveness with generous bounds (a loaded machine, a sanitizer build), not
// speed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "launchpage.h"
#include "pagenames.h"
#include "playerpage.h"
#include "previewlimits.h"
#include "previewserver.h"
#include "rawhttp.h"
#include "tempfolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

namespace {

// Far more than any of these should take, however loaded the machine.
constexpr auto kPrompt = 2s;

std::string host(int port)
{
    return "127.0.0.1:" + std::to_string(port);
}

// Sends a GET of `path` on `fd` and reads the answer until at least `bytes` of it have come
// (or the stream ends), leaving the rest unread.
std::string startOfAnswer(int fd, int port, const std::string& path, std::size_t bytes)
{
    if (!SendAll(fd, "GET " + path + " HTTP/1.1\r\nHost: " + host(port) + "\r\n\r\n"))
        return "";
    std::string raw;
    char buffer[65536];
    for (ssize_t n; raw.size() < bytes && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        raw.append(buffer, static_cast<std::size_t>(n));
    return raw;
}

// True when the server has closed `fd` (end of stream or reset) within `wait`; whatever else
// arrives first is read and dropped.
bool closedWithin(int fd, std::chrono::milliseconds wait)
{
    const auto deadline = TClock::now() + wait;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        if (left.count() <= 0)
            return false;
        pollfd watch{fd, POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
}

// This process's memory in KB, from /proc/self/status: "VmRSS" now, "VmHWM" its peak.
long memoryKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Starts the peak anew, so that VmHWM tells what happened since.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A client that sends a request header one byte at a time, until told to stop or refused.
class TDripper {
public:
    TDripper(int port, std::chrono::milliseconds every) : fd_(OpenConnection(port))
    {
        thread_ = std::thread([this, port, every] {
            const std::string header = "GET /vetrolo.swf HTTP/1.1\r\nHost: " + host(port) +
                                       "\r\nUser-Agent: a dripper\r\nX-Padding: " + std::string(200, 'd') + "\r\n\r\n";
            std::unique_lock<std::mutex> lock(mutex_);
            for (const char c : header) {
                if (stop_ || ::send(fd_, &c, 1, MSG_NOSIGNAL) != 1)
                    return;
                ++sent_;
                if (wake_.wait_for(lock, every, [this] { return stop_; }))
                    return;
            }
        });
    }
    ~TDripper()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
        ::close(fd_);
    }

    int fd() const { return fd_; }
    int sent()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }

private:
    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    int sent_ = 0;
    std::thread thread_;
};

// Waits for `ready` to hold, checking every few milliseconds for at most `wait`.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds wait = 10s)
{
    const auto deadline = TClock::now() + wait;
    while (!ready()) {
        if (TClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

struct TGame {
    TGame()
    {
        for (std::size_t i = 0; i < engine.size(); ++i)
            engine[i] = static_cast<char>('A' + i % 26);
        WriteTestFile(folder / "xogo.html", page);
        WriteTestFile(folder / "vetrolo.swf", engine);
        WriteTestFile(folder / "xogopreg/preguntas.xml", "<xogo/>");
        WriteTestFile(folder / "baleiro.txt", "");
        WriteTestFile(player / "ruffle.js", "/* player */");
        // Far more than the socket buffers hold, so that a client reading nothing stalls it;
        // sparse, so that it costs no disk.
        WriteTestFile(folder / "xogopreg/longo.wav", "RIFF");
        fs::resize_file(folder / "xogopreg/longo.wav", 256 * 1024 * 1024);
    }

    TTempFolder root;
    const fs::path folder = root.path() / "xogo";
    const fs::path player = root.path() / "ruffle";
    const std::string page = LaunchPageText(PageNames("xogo", "preguntas.xml", "taboleiro.xml"), 0x336699);
    std::string engine = std::string(558, '\0'); // the size of the stand-in engine
};

using THostileCase = void (*)(TGame&, TPreviewServer&, int port);

struct TCase {
    const char* name;
    THostileCase run;
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.name; }

// Stop, and every kind of connection it must close at once: one idle, one dripping its
// header, one whose client reads nothing of a long answer, one whose client reads all of it.
void stopWithConnectionsInEveryState(TGame&, TPreviewServer& server, int port)
{
    const int idle = OpenConnection(port);
    TDripper dripper(port, 100ms);
    const int stalled = OpenConnection(port);
    ASSERT_TRUE(SendAll(stalled, "GET /xogopreg/longo.wav HTTP/1.1\r\nHost: " + host(port) + "\r\n\r\n"));
    ASSERT_TRUE(eventually([&] { return dripper.sent() >= 3; }));
    std::this_thread::sleep_for(200ms); // the long answer fills the socket buffers meanwhile

    const auto start = TClock::now();
    server.Stop();
    EXPECT_LT(TClock::now() - start, kPrompt);
    EXPECT_FALSE(Connects("127.0.0.1", port));
    EXPECT_TRUE(closedWithin(idle, kPrompt));
    EXPECT_TRUE(closedWithin(dripper.fd(), kPrompt));
    EXPECT_TRUE(closedWithin(stalled, kPrompt)) << "the long answer was cut short";
    ::close(idle);
    ::close(stalled);
}

void destroyingTheServerWithADripper(TGame& game, TPreviewServer&, int)
{
    auto other = std::make_unique<TPreviewServer>(game.folder.string(), game.player.string());
    other->Start();
    TDripper dripper(other->Port(), 100ms);
    ASSERT_TRUE(eventually([&] { return dripper.sent() >= 3; }));
    const auto start = TClock::now();
    other.reset();
    EXPECT_LT(TClock::now() - start, kPrompt);
    EXPECT_TRUE(closedWithin(dripper.fd(), kPrompt));
}

void eightDrippersAndANormalRequest(TGame& game, TPreviewServer&, int port)
{
    std::vector<std::unique_ptr<TDripper>> drippers;
    for (int i = 0; i < 8; ++i)
        drippers.push_back(std::make_unique<TDripper>(port, 200ms));
    ASSERT_TRUE(eventually([&] { return drippers.back()->sent() >= 2; }));
    const TRawResponse got = RawRequest(port, "GET", "/vetrolo.swf");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, game.engine);
}

// More idle connections than the server keeps: the oldest of those that never sent a request
// go first, before one kept alive after an answer; a normal request is answered, and the rest
// close once idle for long.
void hundredsOfIdleConnections(TGame&, TPreviewServer&, int port)
{
    const std::string head = "HEAD /vetrolo.swf HTTP/1.1\r\nHost: " + host(port) + "\r\n\r\n";
    const int keptAlive = OpenConnection(port);
    ASSERT_TRUE(SendAll(keptAlive, head));
    ASSERT_EQ(ReadResponses(keptAlive, {true}).size(), 1u);

    const std::size_t count = preview_limits::kMaxConnections + 44;
    std::vector<int> idle;
    for (std::size_t i = 0; i < count; ++i) {
        const int fd = OpenConnection(port);
        ASSERT_GE(fd, 0) << "connection " << i;
        idle.push_back(fd);
    }
    const TRawResponse got = RawRequest(port, "GET", "/vetrolo.swf");
    EXPECT_EQ(got.status, 200);
    EXPECT_TRUE(closedWithin(idle.front(), kPrompt)) << "the oldest that never sent a request goes first";
    ASSERT_TRUE(SendAll(keptAlive, head));
    EXPECT_EQ(ReadResponses(keptAlive, {true}).size(), 1u) << "one that has been answered outlives them";

    const auto deadline = TClock::now() + preview_limits::kIdleTimeout + 10s;
    std::size_t closed = 0;
    for (const int fd : idle) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        closed += closedWithin(fd, std::max(left, std::chrono::milliseconds(1)));
        ::close(fd);
    }
    ::close(keptAlive);
    EXPECT_EQ(closed, count) << "idle connections are not kept";
}

// A local process that keeps more connections open than the server keeps, each having sent
// the start of a header only, and opens a new one for each one closed: those go, oldest
// first, and never a transfer under way, nor a request.
void aTransferThroughAChurner(TGame&, TPreviewServer&, int port)
{
    const int transfer = OpenConnection(port);
    const std::string raw = startOfAnswer(transfer, port, "/xogopreg/longo.wav", 1024 * 1024);
    ASSERT_EQ(raw.rfind("HTTP/1.1 200 ", 0), 0u) << raw.substr(0, 200);

    // The transfer, stalled meanwhile, is the oldest connection by far.
    std::vector<pollfd> churn;
    const auto churnOne = [&] {
        const int fd = OpenConnection(port);
        if (fd >= 0 && SendAll(fd, "GE"))
            churn.push_back({fd, POLLIN, 0});
        else if (fd >= 0)
            ::close(fd);
    };
    for (std::size_t i = 0; i < preview_limits::kMaxConnections + 50; ++i)
        churnOne();
    std::size_t replaced = 0;
    const auto deadline = TClock::now() + 5s;
    while (replaced < preview_limits::kMaxConnections && TClock::now() < deadline) {
        if (::poll(churn.data(), churn.size(), 100) <= 0)
            continue;
        std::vector<pollfd> open;
        for (const pollfd& watch : churn) {
            if (watch.revents == 0) {
                open.push_back(watch);
                continue;
            }
            ::close(watch.fd);
            ++replaced;
        }
        churn = open;
        while (churn.size() < preview_limits::kMaxConnections + 50)
            churnOne();
    }
    EXPECT_GE(replaced, 50u) << "the server closed them to make room";
    EXPECT_EQ(RawRequest(port, "GET", "/vetrolo.swf").status, 200) << "a request is answered among them";

    // More than every buffer between the two ends holds: the server is still sending.
    std::size_t more = 0;
    const std::size_t wanted = 64 * 1024 * 1024;
    char buffer[65536];
    for (ssize_t n; more < wanted && (n = ::recv(transfer, buffer, std::min(sizeof buffer, wanted - more), 0)) > 0;)
        more += static_cast<std::size_t>(n);
    EXPECT_EQ(more, wanted) << "the transfer was cut short";
    ::close(transfer);
    for (const pollfd& watch : churn)
        ::close(watch.fd);
}

// The first bytes an answer sends on `fd`, waiting for them at most kPrompt.
std::string firstBytes(int fd)
{
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, static_cast<int>(std::chrono::milliseconds(kPrompt).count())) <= 0)
        return {};
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// As many transfers under way as the server keeps connections, their clients reading nothing
// for now: a new connection is refused rather than one of them closed.
void everyConnectionAnswering(TGame&, TPreviewServer&, int port)
{
    std::vector<int> transfers;
    for (std::size_t i = 0; i < preview_limits::kMaxConnections; ++i) {
        const int fd = OpenConnection(port);
        ASSERT_GE(fd, 0);
        transfers.push_back(fd);
        // A small window, so that hundreds of stalled transfers hold little of the kernel's memory.
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        ASSERT_TRUE(SendAll(fd, "GET /xogopreg/longo.wav HTTP/1.1\r\nHost: " + host(port) + "\r\n\r\n"));
    }
    for (const int fd : transfers)
        ASSERT_EQ(firstBytes(fd).rfind("HTTP/1.1 200 ", 0), 0u);

    const int refused = OpenConnection(port);
    SendAll(refused, "GET /vetrolo.swf HTTP/1.1\r\nHost: " + host(port) + "\r\n\r\n");
    EXPECT_TRUE(closedWithin(refused, kPrompt)) << "a new connection is refused";
    ::close(refused);
    for (const int fd : transfers) {
        char buffer[4096];
        pollfd watch{fd, POLLIN, 0};
        EXPECT_TRUE(::poll(&watch, 1, 1000) == 1 && ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
            << "every transfer goes on";
    }
    for (const int fd : transfers)
        ::close(fd);
    EXPECT_TRUE(eventually([&] { return RawRequest(port, "GET", "/vetrolo.swf").status == 200; }))
        << "a new connection is taken once there is room";
}

// A header just under the limit is answered, one over it gets 431. Header lines without end
// are refused likewise, with the server's memory (this process's) growing by little more
// than one header, however much is sent.
void aHeaderFlood(TGame&, TPreviewServer&, int port)
{
    const std::size_t limit = preview_limits::kMaxHeaderBytes;
    EXPECT_EQ(RawRequest(port, "GET", "/vetrolo.swf", "", "127.0.0.1", "X-Long: " + std::string(limit - 1024, 'l') + "\r\n").status,
              200);
    EXPECT_EQ(RawRequest(port, "GET", "/vetrolo.swf", "", "127.0.0.1", "X-Long: " + std::string(limit, 'l') + "\r\n").status,
              431);

    constexpr std::size_t kFlood = 256 * 1024 * 1024;
    const int fd = OpenConnection(port);
    resetPeakMemory();
    const long before = memoryKb("VmRSS");
    std::atomic<std::size_t> sent{0};
    std::thread flood([&] {
        const std::string line = "X-Fill: " + std::string(1014, 'f') + "\r\n";
        std::string block;
        while (block.size() < 64 * 1024)
            block += line;
        if (!SendAll(fd, "GET /vetrolo.swf HTTP/1.1\r\nHost: " + host(port) + "\r\n"))
            return;
        // Bounded: the server drops the connection a little after refusing it.
        while (sent < kFlood && SendAll(fd, block))
            sent += block.size();
    });
    const std::vector<TRawResponse> answers = ReadResponses(fd, {false});
    flood.join();
    ::close(fd);
    const long grown = memoryKb("VmHWM") - before;
    EXPECT_LT(grown, 32 * 1024) << "KB, with " << sent / (1024 * 1024) << " MB sent";
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 431);
}

void rangesAsRfc9110(TGame& game, TPreviewServer&, int port)
{
    const std::string& file = game.engine;
    struct TRange {
        std::string range;
        int status;
        std::string contentRange; // empty: none
        std::string body;         // for 200 and 206
    };
    const std::vector<TRange> cases{
        {"bytes=100-199", 206, "bytes 100-199/558", file.substr(100, 100)},
        {"bytes=0-0", 206, "bytes 0-0/558", file.substr(0, 1)},
        {"bytes=557-", 206, "bytes 557-557/558", file.substr(557)},
        {"bytes=0-99999", 206, "bytes 0-557/558", file},
        {"bytes=0-99999999999999999999999", 206, "bytes 0-557/558", file},
        {"bytes=-10", 206, "bytes 548-557/558", file.substr(548)},
        {"bytes=-1000", 206, "bytes 0-557/558", file},
        {"Bytes=10-19", 206, "bytes 10-19/558", file.substr(10, 10)}, // the unit in any case
        {"bytes=5000-", 416, "bytes */558", ""},
        {"bytes=558-", 416, "bytes */558", ""},
        {"bytes=99999999999999999999999-", 416, "bytes */558", ""},
        {"bytes=-0", 416, "bytes */558", ""},
        {"bytes=0-10,20-30", 200, "", file}, // several: the whole file
        {"bytes=10-5", 200, "", file},       // malformed ones are ignored
        {"bytes=abc", 200, "", file},
        {"bytes=", 200, "", file},
        {"items=0-10", 200, "", file},
    };
    for (const TRange& c : cases) {
        TRawResponse got = RawRequest(port, "GET", "/vetrolo.swf", "", "127.0.0.1", "Range: " + c.range + "\r\n");
        EXPECT_EQ(got.status, c.status) << c.range;
        EXPECT_EQ(got.headers.count("content-range") ? got.headers.at("content-range") : "", c.contentRange) << c.range;
        EXPECT_EQ(got.headers["content-length"], std::to_string(got.body.size())) << c.range << ": the bytes really sent";
        if (c.status != 416) {
            EXPECT_EQ(got.body, c.body) << c.range;
        }
    }

    TRawResponse got = RawRequest(port, "HEAD", "/vetrolo.swf", "", "127.0.0.1", "Range: bytes=0-99\r\n");
    EXPECT_EQ(got.status, 206);
    EXPECT_EQ(got.headers["content-length"], "100");
    EXPECT_EQ(got.body, "");
    got = RawRequest(port, "GET", "/vetrolo.swf", "", "127.0.0.1", "Range: bytes=0-99\r\nIf-Range: \"x\"\r\n");
    EXPECT_EQ(got.status, 200) << "no validator of ours matches";
    EXPECT_EQ(got.body, file);
    got = RawRequest(port, "GET", "/baleiro.txt", "", "127.0.0.1", "Range: bytes=0-\r\n");
    EXPECT_EQ(got.status, 416);
    EXPECT_EQ(got.headers["content-range"], "bytes */0");
    // The player goes into the whole page: a page ignores Range.
    got = RawRequest(port, "GET", "/xogo.html", "", "127.0.0.1", "Range: bytes=0-99\r\n");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.headers.count("content-range"), 0u);
    EXPECT_EQ(got.body, AddPlayerToPage(game.page));
}

void twentyPipelinedRequests(TGame& game, TPreviewServer& server, int port)
{
    struct TAsked {
        std::string method, target;
        int status;
        std::string body;
    };
    std::vector<TAsked> asked;
    for (int i = 0; i < 5; ++i) {
        asked.push_back({"GET", "/vetrolo.swf", 200, game.engine});
        asked.push_back({"HEAD", "/xogo.html", 200, ""});
        asked.push_back({"GET", "/non-existe-" + std::to_string(i) + ".png", 404, "Not Found\n"});
        asked.push_back({"GET", "/xogopreg/preguntas.xml", 200, "<xogo/>"});
    }
    std::string requests;
    std::vector<bool> toHead;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        requests += asked[i].method + " " + asked[i].target + " HTTP/1.1\r\nHost: " + host(port) + "\r\n" +
                    (i + 1 == asked.size() ? "Connection: close\r\n" : "") + "\r\n";
        toHead.push_back(asked[i].method == "HEAD");
    }
    const int fd = OpenConnection(port);
    ASSERT_TRUE(SendAll(fd, requests));
    const std::vector<TRawResponse> answers = ReadResponses(fd, toHead);
    EXPECT_TRUE(closedWithin(fd, kPrompt)) << "the last asked to close";
    ::close(fd);
    ASSERT_EQ(answers.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(answers[i].status, asked[i].status) << i << ": " << asked[i].target;
        EXPECT_EQ(answers[i].body, asked[i].body) << i << ": " << asked[i].target;
    }
    const std::vector<TPreviewRequest> logged = server.Requests();
    ASSERT_EQ(logged.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(logged[i].method + " " + logged[i].path, asked[i].method + " " + asked[i].target) << "in order";
}

// A path ending in "/" names a folder: never the file before it, raw.
void aTrailingSlash(TGame&, TPreviewServer&, int port)
{
    for (const char* target :
         {"/xogo.html/", "/xogo.html%2F", "/vetrolo.swf/", "/xogopreg/preguntas.xml/", "/xogopreg/", "/ruffle/ruffle.js/"}) {
        const TRawResponse got = RawRequest(port, "GET", target);
        EXPECT_EQ(got.status, 404) << target;
        EXPECT_EQ(got.body, "Not Found\n") << target;
    }
}

// A page too large to read whole goes out as it is on disk, in the pieces asked for, and the
// log says it got no player.
void aLargeSparsePage(TGame& game, TPreviewServer& server, int port)
{
    const std::string start = "<html><head><title>grande</title></head><body>";
    const std::uintmax_t size = 1024ull * 1024 * 1024;
    WriteTestFile(game.folder / "grande.html", start);
    fs::resize_file(game.folder / "grande.html", size); // sparse: no disk used
    resetPeakMemory();
    const long before = memoryKb("VmRSS");

    TRawResponse got = RawRequest(port, "HEAD", "/grande.html");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.headers["content-length"], std::to_string(size));
    EXPECT_EQ(got.headers["content-type"], "text/html; charset=utf-8");
    got = RawRequest(port, "GET", "/grande.html", "", "127.0.0.1", "Range: bytes=0-99\r\n");
    EXPECT_EQ(got.status, 206);
    EXPECT_EQ(got.headers["content-range"], "bytes 0-99/" + std::to_string(size));
    EXPECT_EQ(got.body, start + std::string(100 - start.size(), '\0'));
    // The whole of it, of which the client reads the start only.
    const int fd = OpenConnection(port);
    const std::string raw = startOfAnswer(fd, port, "/grande.html", 256 * 1024);
    ::close(fd);
    EXPECT_EQ(raw.rfind("HTTP/1.1 200 ", 0), 0u) << raw.substr(0, 200);
    EXPECT_NE(raw.find("\r\n\r\n" + start), std::string::npos) << "as it is on disk, without the player";
    EXPECT_EQ(raw.find("RufflePlayer"), std::string::npos);

    EXPECT_LT(memoryKb("VmHWM") - before, 64 * 1024) << "KB";
    const std::vector<TPreviewRequest> logged = server.Requests();
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().note.find("without the player"), std::string::npos) << logged.back().note;
    EXPECT_EQ(RawRequest(port, "GET", "/xogo.html").body, AddPlayerToPage(game.page)) << "a small page still gets it";
}

// A name checked as a regular file may name a FIFO by the time it is opened: a local process
// swaps the two, as fast as it can, while requests for the name go on. Opening the FIFO to
// read would wait for a writer, for ever; every request is answered instead.
void aFifoSwappedForAFile(TGame& game, TPreviewServer&, int port)
{
    const fs::path name = game.folder / "cambio.bin";
    const fs::path regular = game.root.path() / "regular";
    const fs::path fifo = game.root.path() / "fifo";
    const fs::path swapping = game.folder / "cambio.tmp";
    WriteTestFile(regular, "regular\n");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::link(regular.c_str(), name.c_str()), 0);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop)
            for (const fs::path* next : {&fifo, &regular})
                if (::link(next->c_str(), swapping.c_str()) == 0)
                    ::rename(swapping.c_str(), name.c_str());
    });
    std::map<int, int> statuses;
    const auto deadline = TClock::now() + 3s;
    for (int i = 0; i < 20000 && TClock::now() < deadline && !statuses.count(0); ++i)
        ++statuses[RawRequest(port, "GET", "/cambio.bin").status];
    stop = true;
    swapper.join();
    if (statuses.count(0)) {
        // The server is stuck opening the FIFO: a writer sets it free, so that the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_EQ(statuses.count(0), 0u) << "a request got no answer";
    EXPECT_GT(statuses[200], 0);
    EXPECT_GT(statuses[404], 0) << "a FIFO is no file to serve";
    EXPECT_EQ(statuses[200] + statuses[404], statuses[0] + statuses[200] + statuses[404]) << "nothing else";
}

// A method is a token of any length to the parser: what the kept requests hold of one is cut,
// as a path is, whether the request is answered (405) or refused as too large (431).
void aLongMethod(TGame&, TPreviewServer& server, int port)
{
    const std::string method(16000, 'G');
    EXPECT_EQ(RawRequest(port, method, "/vetrolo.swf").status, 405);
    EXPECT_EQ(RawRequest(port, std::string(preview_limits::kMaxHeaderBytes + 100, 'P'), "/vetrolo.swf").status, 431);
    const std::vector<TPreviewRequest> logged = server.Requests();
    ASSERT_EQ(logged.size(), 2u);
    for (const TPreviewRequest& request : logged) {
        EXPECT_LE(request.method.size(), preview_limits::kMaxLoggedMethodBytes + 3) << request.status;
        EXPECT_EQ(request.method.substr(0, 10), std::string(10, request.status == 405 ? 'G' : 'P'));
    }
}

// A request with a body larger than any kept in memory: the method is refused all the same,
// and the connection ends without reading the body.
void aLargeBodyWithAnotherMethod(TGame&, TPreviewServer&, int port)
{
    for (const char* method : {"POST", "PUT"}) {
        const int fd = OpenConnection(port);
        ASSERT_TRUE(SendAll(fd, std::string(method) + " /xogo.html HTTP/1.1\r\nHost: " + host(port) +
                                    "\r\nContent-Length: 2000000\r\n\r\n" + std::string(4096, 'b')));
        const std::vector<TRawResponse> answers = ReadResponses(fd, {false});
        ::close(fd);
        ASSERT_EQ(answers.size(), 1u) << method;
        EXPECT_EQ(answers[0].status, 405) << method;
        EXPECT_EQ(answers[0].headers.count("allow") ? answers[0].headers.at("allow") : "", "GET, HEAD") << method;
    }
}

// Many clients ask for a page near the size cap and read nothing: it is read and held once for
// them all. Pages that differ are held up to a budget; past it, one is answered 503 with
// Retry-After until answers under way end.
void manyClientsAskingForALargePage(TGame& game, TPreviewServer&, int port)
{
    const std::string start = "<!DOCTYPE html><html><head><title>grande</title></head><body>";
    const std::string page = start + std::string(preview_limits::kMaxPageWithPlayerBytes - 4096 - start.size(), 'x');
    const std::string served = AddPlayerToPage(page);
    const auto ask = [&](const std::string& name) {
        const int fd = OpenConnection(port);
        EXPECT_TRUE(SendAll(fd, "GET /" + name + " HTTP/1.1\r\nHost: " + host(port) + "\r\n\r\n"));
        return fd;
    };
    WriteTestFile(game.folder / "grande.html", page);

    resetPeakMemory();
    const long before = memoryKb("VmRSS");
    std::vector<int> readers;
    std::vector<std::string> received;
    for (int i = 0; i < 40; ++i)
        readers.push_back(ask("grande.html"));
    for (const int fd : readers) {
        received.push_back(firstBytes(fd));
        EXPECT_EQ(received.back().rfind("HTTP/1.1 200 ", 0), 0u);
    }
    EXPECT_EQ(RawRequest(port, "GET", "/vetrolo.swf").status, 200);
    EXPECT_LT(memoryKb("VmHWM") - before, 64 * 1024) << "KB, for 40 answers of a page of 8 MB";
    // Each gets the whole page, with the player.
    std::string& whole = received.front();
    const auto complete = [&] {
        const std::size_t headEnd = whole.find("\r\n\r\n");
        return headEnd != std::string::npos && whole.size() >= headEnd + 4 + served.size();
    };
    char buffer[65536];
    for (ssize_t n; !complete() && (n = ::recv(readers.front(), buffer, sizeof buffer, 0)) > 0;)
        whole.append(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(TakeResponse(whole).body, served);
    for (const int fd : readers)
        ::close(fd);

    // Pages that differ, each with a client that reads nothing, until one is refused. The
    // page above may not be given back yet: one fewer may fit.
    const std::size_t fit = preview_limits::kPageBudgetBytes / served.size();
    ASSERT_GE(fit, 2u);
    std::vector<int> holders;
    std::string refused;
    for (std::size_t i = 0; i <= fit && refused.empty(); ++i) {
        const std::string name = "grande" + std::to_string(i) + ".html";
        WriteTestFile(game.folder / name, page);
        holders.push_back(ask(name));
        const std::string first = firstBytes(holders.back());
        if (first.rfind("HTTP/1.1 503 ", 0) == 0) {
            refused = name;
            EXPECT_GE(i + 1, fit) << "refused within the budget";
            EXPECT_NE(first.find("\r\nRetry-After: "), std::string::npos) << first.substr(0, 200);
        } else {
            EXPECT_EQ(first.rfind("HTTP/1.1 200 ", 0), 0u) << name << ": " << first.substr(0, 200);
        }
    }
    ASSERT_FALSE(refused.empty()) << "the budget holds " << fit << " pages of 8 MB";
    EXPECT_EQ(RawRequest(port, "GET", "/grande0.html").body, served) << "one held already is shared";
    for (const int fd : holders)
        ::close(fd);
    EXPECT_TRUE(eventually([&] { return RawRequest(port, "HEAD", "/" + refused).status == 200; }))
        << "the budget is given back as answers end";
}

// A log sink that blocks: requests keep being answered, what the log could not take is
// counted, and Stop returns with the sink still stuck.
void aLogSinkThatBlocks(TGame&, TPreviewServer& server, int port)
{
    struct TSink {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        std::size_t logged = 0;
        std::size_t notLogged = 0;
    };
    const auto sink = std::make_shared<TSink>();
    server.SetRequestLog(
        [sink](const TPreviewRequest&) {
            std::unique_lock<std::mutex> lock(sink->mutex);
            sink->changed.wait(lock, [&] { return sink->open; });
            ++sink->logged;
        },
        [sink](std::size_t count) {
            std::lock_guard<std::mutex> lock(sink->mutex);
            sink->notLogged += count;
        });
    const auto setOpen = [&](bool open) {
        {
            std::lock_guard<std::mutex> lock(sink->mutex);
            sink->open = open;
        }
        sink->changed.notify_all();
    };

    const int total = static_cast<int>(preview_limits::kLogQueueCapacity) + 600;
    int answered = 0;
    for (int sent = 0; sent < total; sent += 100)
        answered += PipelinedHeads(port, "/vetrolo.swf", std::min(100, total - sent));
    EXPECT_EQ(answered, total);
    EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(total)) << "the kept requests miss none";

    setOpen(true);
    const auto accounted = [&] {
        std::lock_guard<std::mutex> lock(sink->mutex);
        return sink->logged + sink->notLogged == static_cast<std::size_t>(total);
    };
    EXPECT_TRUE(eventually(accounted)) << "every request is logged or counted";
    {
        std::lock_guard<std::mutex> lock(sink->mutex);
        EXPECT_GT(sink->notLogged, 0u);
    }

    setOpen(false);
    EXPECT_EQ(RawRequest(port, "GET", "/vetrolo.swf").status, 200);
    const auto start = TClock::now();
    server.Stop();
    EXPECT_LT(TClock::now() - start, kPrompt) << "Stop does not wait for the log";
    setOpen(true); // the writer left behind comes back and ends
}

class PreviewServerUnderHostileClients : public ::testing::TestWithParam<TCase> {};

} // namespace

TEST_P(PreviewServerUnderHostileClients, OthersAreAnsweredAndStopIsPrompt)
{
    TGame game;
    TPreviewServer server(game.folder.string(), game.player.string());
    server.Start();
    GetParam().run(game, server, server.Port());
    if (server.Running()) {
        EXPECT_EQ(RawRequest(server.Port(), "GET", "/vetrolo.swf").status, 200) << "still serving";
        const auto start = TClock::now();
        server.Stop();
        EXPECT_LT(TClock::now() - start, kPrompt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewServerUnderHostileClients,
    ::testing::Values(TCase{"StopWithConnectionsInEveryState", stopWithConnectionsInEveryState},
                      TCase{"DestroyingTheServerWithADripper", destroyingTheServerWithADripper},
                      TCase{"EightDrippersAndANormalRequest", eightDrippersAndANormalRequest},
                      TCase{"HundredsOfIdleConnections", hundredsOfIdleConnections},
                      TCase{"ATransferThroughAChurner", aTransferThroughAChurner},
                      TCase{"EveryConnectionAnswering", everyConnectionAnswering},
                      TCase{"AHeaderFlood", aHeaderFlood},
                      TCase{"RangesAsRfc9110", rangesAsRfc9110},
                      TCase{"TwentyPipelinedRequests", twentyPipelinedRequests},
                      TCase{"ATrailingSlash", aTrailingSlash},
                      TCase{"ALargeSparsePage", aLargeSparsePage},
                      TCase{"ManyClientsAskingForALargePage", manyClientsAskingForALargePage},
                      TCase{"AFifoSwappedForAFile", aFifoSwappedForAFile},
                      TCase{"ALongMethod", aLongMethod},
                      TCase{"ALargeBodyWithAnotherMethod", aLargeBodyWithAnotherMethod},
                      TCase{"ALogSinkThatBlocks", aLogSinkThatBlocks}),
    [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.name); });

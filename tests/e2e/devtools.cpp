// Starting headless Chromium on its DevTools pipe, and the calls the tests make through it.

#include "devtools.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "tempfolder.h"

// Starts headless Chromium as a child process that speaks the DevTools protocol over two pipes,
// and sends it commands through them. Call writes one command under a new id, then reads NUL-ended
// messages into buffer_ until the answer with that id arrives; other messages read before it are
// dropped. NewPage, Navigate, Evaluate and Click are built on Call, and when they fail they leave
// the reason in failure_ for the caller. JSON is made and read with plain string work rather than
// a parser: JsonString quotes, FromJsonString unquotes, StringField picks out one string value.
// Close asks the browser to quit, then kills its whole process group; the destructor calls it.
extern char** environ;

namespace fs = std::filesystem;

// A non-empty QUELVOR_BROWSER is returned as it is, without checking that it runs. Otherwise the
// result is the first of three fixed paths this process may execute, or empty when there is none.
std::string FindBrowser()
{
    if (const char* chosen = std::getenv("QUELVOR_BROWSER"); chosen != nullptr && *chosen != '\0')
        return chosen;
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser", "/usr/bin/google-chrome"})
        if (::access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char* const kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xf];
            out += kHex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Undoes JsonString for one quoted literal. Text that does not both start and end with a quote
// gives an empty string.
std::string FromJsonString(const std::string& literal)
{
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
        return {};
    const auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        // A backslash that stands just before the closing quote has nothing to escape, so it is
        // kept as it is.
        if (literal[i] != '\\' || i + 2 >= literal.size()) {
            out += literal[i];
            continue;
        }
        const char escaped = literal[++i];
        switch (escaped) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            unsigned code = 0;
            for (int k = 0; k < 4 && i + 1 < literal.size() - 1; ++k)
                code = code * 16 + static_cast<unsigned>(std::max(0, hex(literal[++i])));
            // As UTF-8; the texts read here hold no characters beyond the first plane.
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
            break;
        }
        default: out += escaped; // " \ and /
        }
    }
    return out;
}

// The values read here (target and session ids) hold no escapes.
std::string StringField(const std::string& message, const std::string& field)
{
    // The first match anywhere in the message wins, even one inside a nested object. The key must
    // be followed at once by a colon and a quote, with no blanks between, and the value runs to
    // the next quote.
    const std::string key = "\"" + field + "\":\"";
    const std::size_t at = message.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + key.size();
    const std::size_t to = message.find('"', from);
    return to == std::string::npos ? std::string() : message.substr(from, to - from);
}

namespace {

// A pipe whose ends are above the descriptors the child is given (3 and 4), so that placing
// one end there never overwrites the other; both ends close on exec unless placed.
bool highPipe(int ends[2])
{
    int raw[2];
    if (::pipe(raw) != 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        // F_DUPFD_CLOEXEC gives the lowest free descriptor at or above 10 and marks it
        // close-on-exec. The low originals are closed, and a failed copy shows up as -1 in the
        // result.
        ends[i] = ::fcntl(raw[i], F_DUPFD_CLOEXEC, 10);
        ::close(raw[i]);
    }
    return ends[0] >= 0 && ends[1] >= 0;
}

} // namespace


// DevTools commands in, answers and events out, each a JSON text ended by a NUL byte.
TDevToolsBrowser::TDevToolsBrowser(const std::string& browser, const fs::path& scratch)
    : logFile_(scratch / "browser.log")
{
    const fs::path profile = scratch / "profile";
    fs::create_directories(profile);
    // With --remote-debugging-pipe, Chromium reads commands on descriptor 3 and writes on 4, which
    // is why the pipes are placed there.
    std::vector<std::string> args{browser,
                                  "--headless",
                                  "--no-sandbox", // the tests run as root
                                  "--disable-gpu",
                                  "--disable-quic",
                                  "--no-first-run",
                                  // The machine has no network: nothing may be fetched but the game.
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--user-data-dir=" + profile.string(),
                                  "--window-size=800,600",
                                  "--remote-debugging-pipe",
                                  "about:blank"};
    // The pointers point into the strings of args, so args must outlive the spawn; the list ends
    // with a null pointer, as exec needs.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int commands[2] = {-1, -1}; // we write, the browser reads on 3
    int answers[2] = {-1, -1};  // the browser writes on 4, we read
    if (!highPipe(commands) || !highPipe(answers)) {
        for (int fd : {commands[0], commands[1], answers[0], answers[1]})
            if (fd >= 0)
                ::close(fd);
        failure_ = "no pipe for the browser";
        return;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Stdout is thrown away, and stderr truncates logFile_, so Log shows only this run's output.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // dup2 clears close-on-exec on its target, so of the four pipe ends only 3 and 4 reach the
    // browser.
    posix_spawn_file_actions_adddup2(&files, commands[0], 3);
    posix_spawn_file_actions_adddup2(&files, answers[1], 4);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Makes the browser the leader of a new process group whose id is its pid, so that Close can
    // signal -pid_ and reach its helpers too.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP); // its helpers go with it
    const int spawned = ::posix_spawn(&pid_, browser.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(commands[0]);
    ::close(answers[1]);
    // The child's ends were closed in this process just above, so a read here sees end of file
    // once the browser exits.
    toBrowser_ = commands[1];
    fromBrowser_ = answers[0];
    // On a failed spawn the pipe ends are kept, and Close closes them.
    if (spawned != 0) {
        pid_ = -1;
        failure_ = "the browser could not be started: " + std::string(std::strerror(spawned));
    }
}

TDevToolsBrowser::~TDevToolsBrowser() { Close(); }

std::string TDevToolsBrowser::Call(const std::string& method, const std::string& params, const std::string& session,
                                   std::chrono::milliseconds wait)
{
    if (!Started())
        return {};
    // Each command takes a new id, and its answer is matched by that id.
    const int id = ++lastId_;
    std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + JsonString(method) +
                          ",\"params\":" + params;
    if (!session.empty())
        message += ",\"sessionId\":" + JsonString(session);
    message += '}';
    // The NUL byte ends the message, as the pipe protocol needs.
    message += '\0';
    // Writes may be partial, so this loops until every byte is sent. An interrupted write is tried
    // again, and a write of zero bytes or an error ends the call.
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t n = ::write(toBrowser_, message.data() + sent, message.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure_ = method + ": the browser closed its pipe";
            return {};
        }
        sent += static_cast<std::size_t>(n);
    }
    // Chromium writes an answer's id first; events start with their method.
    const std::string prefix = "{\"id\":" + std::to_string(id);
    const auto deadline = TClock::now() + wait;
    for (;;) {
        // Messages left over from an earlier call are looked at first. Any message that is not
        // this answer, whether an event or an old answer, is thrown away.
        for (std::size_t end; (end = buffer_.find('\0')) != std::string::npos;) {
            std::string received = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            // For id 7, both {"id":7,... and {"id":7} match, but {"id":70,... does not, because
            // the character after the prefix must be a comma or a closing brace.
            if (received.compare(0, prefix.size(), prefix) == 0 && received.size() > prefix.size() &&
                (received[prefix.size()] == ',' || received[prefix.size()] == '}'))
                return received;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        if (left.count() <= 0) {
            failure_ = method + ": no answer in time";
            return {};
        }
        pollfd watch{fromBrowser_, POLLIN, 0};
        // The wait is capped at the time left, and a timeout goes round the loop again to the
        // deadline check.
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue; // the deadline check above ends it
        char chunk[65536];
        // One message may span many reads, so bytes are added to buffer_ until a NUL byte turns
        // up.
        const ssize_t n = ::read(fromBrowser_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure_ = method + ": the browser closed its pipe";
            return {};
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void TDevToolsBrowser::Close()
{
    if (pid_ > 0) {
        // Browser.close gets 5 s. The process is then polled every 50 ms for up to 10 s, and its
        // group is killed whether or not it has exited.
        Call("Browser.close", "{}", {}, std::chrono::seconds(5));
        int status = 0;
        const auto deadline = TClock::now() + std::chrono::seconds(10);
        pid_t done = 0;
        while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && TClock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(-pid_, SIGKILL); // any helper process left behind, or the browser itself
        // When the process had not been reaped in the polling above, this waits for it after the
        // SIGKILL.
        if (done == 0)
            ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // Each descriptor is set to -1 once closed, so a second Close, such as the destructor's after
    // an explicit one, does nothing.
    for (int* fd : {&toBrowser_, &fromBrowser_})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

std::string TDevToolsBrowser::Log() const { return ReadTestFile(logFile_); }


std::string TDevToolsBrowser::NewPage()
{
    // The attach uses flatten, so later commands reach the page by carrying the sessionId. The
    // result is empty when either call fails.
    const std::string target = StringField(Call("Target.createTarget", R"({"url":"about:blank"})"), "targetId");
    if (target.empty())
        return {};
    return StringField(Call("Target.attachToTarget", "{\"targetId\":" + JsonString(target) + ",\"flatten\":true}"),
                       "sessionId");
}

// Returns empty once the new page has loaded; otherwise it returns the failure, the navigate
// answer holding errorText, or a timeout message.
std::string TDevToolsBrowser::Navigate(const std::string& session, const std::string& url)
{
    // The page now in place is marked, so that the new one can be told from it once loaded.
    Evaluate(session, "window.quelvorEarlierPage = true");
    const std::string navigated = Call("Page.navigate", "{\"url\":" + JsonString(url) + "}", session);
    if (navigated.empty())
        return failure_;
    if (navigated.find("\"errorText\"") != std::string::npos)
        return navigated;
    const auto deadline = TClock::now() + std::chrono::seconds(30);
    while (TClock::now() < deadline) {
        // The old page may already report 'complete', so only a page without the mark counts as
        // loaded. The check runs every 50 ms for up to 30 s.
        if (Evaluate(session, "!window.quelvorEarlierPage && document.readyState === 'complete'") == "true")
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "the page did not load within 30 s: " + url;
}

// The result is the value's JSON text as it stands: true, a number, or a quoted string that
// FromJsonString can unquote. On failure it is empty, and the answer goes in failure_.
std::string TDevToolsBrowser::Evaluate(const std::string& session, const std::string& expression,
                                       std::chrono::milliseconds wait)
{
    const std::string answer = Call("Runtime.evaluate",
                                    "{\"expression\":" + JsonString(expression) + ",\"returnByValue\":true}", session, wait);
    if (answer.empty())
        return {};
    // The text "error" anywhere in the answer counts as a failure.
    if (answer.find("\"exceptionDetails\"") != std::string::npos || answer.find("\"error\"") != std::string::npos) {
        failure_ = answer;
        return {};
    }
    const std::string key = "\"value\":";
    const std::size_t at = answer.find(key);
    if (at == std::string::npos) {
        failure_ = answer;
        return {};
    }
    // {"id":N,"result":{"result":{"type":...,"value":VALUE}}}: VALUE runs to the last two braces.
    const std::size_t end = answer.rfind("}}");
    return answer.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

std::string TDevToolsBrowser::Click(const std::string& session, int x, int y)
{
    // The mouse moves, presses and releases at the same point, with the left button and a single
    // click for the press and the release. The first failed step ends it, and the result is empty
    // only when all three are answered.
    const std::string at = ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
    for (const char* type : {"mouseMoved", "mousePressed", "mouseReleased"}) {
        const std::string params = std::string("{\"type\":\"") + type + "\"" + at +
                                   (std::string(type) == "mouseMoved" ? "" : ",\"button\":\"left\",\"clickCount\":1") + "}";
        const std::string answer = Call("Input.dispatchMouseEvent", params, session);
        if (answer.empty())
            return failure_;
        if (answer.find("\"error\"") != std::string::npos)
            return answer;
    }
    return {};
}

// signal returns the handler in place before, and the destructor puts it back. While ignored, a
// write to a pipe the browser has closed fails inside Call instead of ending the test process.
TIgnoreSigpipe::TIgnoreSigpipe() { previous_ = ::signal(SIGPIPE, SIG_IGN); }
TIgnoreSigpipe::~TIgnoreSigpipe() { ::signal(SIGPIPE, previous_); }

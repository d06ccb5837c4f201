// quelvor-cli play: the window's "Probar o xogo" from the command line.
//
// quelvor-cli play: the window's "Probar o xogo" from the command line. Serves a built game
// folder on 127.0.0.1 with the browser player, prints the address to open, and runs until
// interrupted (Ctrl+C) or told to stop (SIGTERM).
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "commands.h"
#include "logqueue.h"
#include "pagechoice.h"
#include "playerfiles.h"
#include "previewlimits.h"
#include "previewserver.h"
#include "programfolder.h"
#include "quoting.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage = "usage: quelvor-cli play DIR [PAGE]\n";

// From Ctrl+C to the end of the program, whether or not anyone reads what it prints: well
// within the second a user waits for.
constexpr std::chrono::milliseconds kExitWithin{500};
// Of that, how long the requests answered before Ctrl+C may take to reach the output, so
// that they print before "stopping".
constexpr std::chrono::milliseconds kLogFlushWait{200};

int usage(std::ostream& err, const std::string& problem)
{
    err << "quelvor-cli play: " << problem << '\n' << kUsage;
    return 2;
}

// A relative path that names no "." or ".." step: the server would refuse any other.
bool pathInside(const std::string& page)
{
    const fs::path path(page);
    if (page.empty() || path.is_absolute())
        return false;
    for (const fs::path& part : path)
        if (part == "." || part == "..")
            return false;
    return true;
}

// A method as sent is printed as it is when it is a plain word; anything else is quoted.
std::string methodText(const std::string& method)
{
    const bool plain = !method.empty() && std::all_of(method.begin(), method.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    return plain ? method : Quote(method);
}

std::string requestLine(const TPreviewRequest& request)
{
    if (request.status == 0)
        return "error " + Quote(request.note);
    std::string line = "request " + methodText(request.method) + ' ' + Quote(request.path) + ' ' +
                       std::to_string(request.status);
    if (!request.note.empty())
        line += " (" + request.note + ")";
    return line;
}

std::string notLoggedLine(std::size_t count)
{
    return "... " + std::to_string(count) + (count == 1 ? " request" : " requests") + " not logged";
}

} // namespace

int RunPlay(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.empty() || args.size() > 2)
        return usage(err, args.empty() ? "DIR is required" : "too many arguments");
    const fs::path folder = args[0];
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return usage(err, "not a folder: " + Quote(folder.string()));

    std::string page;
    if (args.size() == 2) {
        page = args[1];
        if (!pathInside(page))
            return usage(err, "PAGE must be a path inside DIR, not " + Quote(page));
        if (!fs::is_regular_file(folder / page, ec))
            return usage(err, "no page " + Quote(page) + " in " + Quote(folder.string()));
    } else {
        std::string problem;
        if (!TheOnlyPage(folder.string(), page, problem))
            return usage(err, problem);
    }

    const TPreviewPlayer player = FindPreviewPlayer(ProgramFolder(), folder.string());
    if (!player.Available())
        err << "quelvor-cli play: warning: no browser player beside quelvor-cli nor in the game folder; "
               "a browser without Flash will show nothing\n";

    // A reader that goes away (`play DIR | head -2`) must not end the server: writes to its
    // pipe then fail, and the log just stops, while serving goes on until Ctrl+C.
    std::signal(SIGPIPE, SIG_IGN);
    // Blocked before the server's threads start, so that they inherit the mask and the
    // signals reach the sigwait below alone.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Everything goes out through one thread of its own: a stdout nobody reads (a full pipe,
    // a terminal paused with Ctrl+S) then holds up that thread alone, never serving or stopping.
    // The lines that say what play is doing are never dropped.
    TLogQueue<std::string> output(
        preview_limits::kLogQueueCapacity, [&out](const std::string& line) { out << line << std::endl; },
        [&out](std::size_t count) { out << notLoggedLine(count) << std::endl; });
    TPreviewServer server(folder.string(), player.besideProgram);
    server.SetRequestLog([&output](const TPreviewRequest& request) { output.Push(requestLine(request)); },
                         [&output](std::size_t count) { output.PushAlways(notLoggedLine(count)); });
    server.Start();
    output.PushAlways("serving " + Quote(folder.string()));
    output.PushAlways("address " + server.Address(page));

    int signal = 0;
    sigwait(&stopSignals, &signal);
    const auto deadline = std::chrono::steady_clock::now() + kExitWithin;
    server.FlushRequestLog(kLogFlushWait);
    output.PushAlways("stopping");
    // Stopping takes a moment only; a second Ctrl+C does not wait even for that.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
    server.Stop();
    output.PushAlways("stopped");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!output.Close(std::max(left, std::chrono::milliseconds(0)))) {
        // Nobody takes what play prints. Returning would end the program the usual way, which
        // flushes stdout and so waits on it for ever; the output thread is stuck there too.
        std::_Exit(0);
    }
    return 0;
}

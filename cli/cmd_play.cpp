// quelvor-cli play: the window's "Probar o xogo" from the command line. Serves a built game
// folder on 127.0.0.1 with the browser player, prints the address to open, and runs until
// interrupted (Ctrl+C) or told to stop (SIGTERM).
#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "commands.h"
#include "playerfiles.h"
#include "previewserver.h"
#include "programfolder.h"
#include "quoting.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage = "usage: quelvor-cli play DIR [PAGE]\n";

int usage(std::ostream& err, const std::string& problem)
{
    err << "quelvor-cli play: " << problem << '\n' << kUsage;
    return 2;
}

// The launch pages directly in the folder, by name.
std::vector<std::string> pagesIn(const fs::path& folder)
{
    std::vector<std::string> pages;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        if (it->is_regular_file(statusError) && it->path().extension() == ".html")
            pages.push_back(it->path().filename().string());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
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
        const std::vector<std::string> pages = pagesIn(folder);
        if (pages.size() != 1) {
            std::string names;
            for (const std::string& name : pages)
                names += " " + Quote(name);
            return usage(err, pages.empty() ? "no .html page in " + Quote(folder.string()) + "; name one as PAGE"
                                            : "several pages in " + Quote(folder.string()) + ":" + names +
                                                  "; name one as PAGE");
        }
        page = pages.front();
    }

    const std::string player = PlayerFolderBeside(ProgramFolder());
    if (player.empty() && !PlayerFolderUsable((folder / PlayerFolderName).string()))
        err << "quelvor-cli play: warning: no browser player beside quelvor-cli nor in the game folder; "
               "a browser without Flash will show nothing\n";

    // Blocked before the server's threads start, so that they inherit the mask and the
    // signals reach the sigwait below alone.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::mutex outMutex;
    TPreviewServer server(folder.string(), player);
    server.SetRequestLog([&out, &outMutex](const TPreviewRequest& request) {
        std::lock_guard<std::mutex> lock(outMutex);
        out << "request " << request.method << ' ' << Quote(request.path) << ' ' << request.status << std::endl;
    });
    server.Start();
    {
        std::lock_guard<std::mutex> lock(outMutex);
        out << "serving " << Quote(folder.string()) << '\n' << "address " << server.Address(page) << std::endl;
    }

    int signal = 0;
    sigwait(&stopSignals, &signal);
    {
        std::lock_guard<std::mutex> lock(outMutex);
        out << "stopping" << std::endl;
    }
    // Stopping waits for open connections to end; a second Ctrl+C does not wait.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
    server.Stop();
    std::lock_guard<std::mutex> lock(outMutex);
    out << "stopped" << std::endl;
    return 0;
}

#include "playerfiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string PlayerScriptLine()
{
    return std::string("<script src=\"") + PlayerFolderName + "/ruffle.js\"></script>";
}

bool PlayerFolderUsable(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / "ruffle.js", ec);
}

std::string PlayerFolderBeside(const std::string& programDir)
{
    const std::string folder = (fs::path(programDir) / PlayerFolderName).string();
    return PlayerFolderUsable(folder) ? folder : std::string();
}

std::vector<std::string> PlayerFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        if (it->is_regular_file(statusError))
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string InsertBeforeHeadEnd(const std::string& page, const std::string& text)
{
    static constexpr std::string_view headEnd = "</head>";
    const auto found = std::search(page.begin(), page.end(), headEnd.begin(), headEnd.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    std::string result = page;
    result.insert(found == page.end() ? 0 : static_cast<std::size_t>(found - page.begin()), text);
    return result;
}

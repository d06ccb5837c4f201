#include "playerfiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string PlayerScriptLine()
{
    return std::string("<script src=\"") + PlayerFolderName + "/" + PlayerScriptName + "\"></script>";
}

bool PlayerFolderUsable(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / PlayerScriptName, ec);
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

TPreviewPlayer FindPreviewPlayer(const std::string& programDir, const std::string& gameFolder)
{
    return {PlayerFolderBeside(programDir), PlayerFolderUsable((fs::path(gameFolder) / PlayerFolderName).string())};
}

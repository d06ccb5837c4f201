// The browser player's script line, its folder beside the programs, and the files it holds.

#include "playerfiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// The source path is relative, the player folder then the script, so the tag loads the player only
// where that folder lies beside the page, as in a game published with it.
std::string PlayerScriptTag()
{
    return std::string("<script src=\"") + PlayerFolderName + "/" + PlayerScriptName + "\"></script>";
}

std::string PlayerScriptLine()
{
    // Without the player's polyfill nothing takes over the object, so the player's own error
    // page (in the browser's language, with links away) never shows; ours replaces the page.
    static const std::string fileGuard =
        "<script>if(location.protocol===\"file:\"){window.RufflePlayer={config:{polyfills:false}};"
        "document.addEventListener(\"DOMContentLoaded\",function(){document.body.innerHTML="
        "\"<div lang='gl' style='font:18px Verdana,sans-serif;max-width:36em;margin:2em auto;padding:1em;"
        "background:#fff;color:#222'><h1 style='color:#000080'>Este xogo non se pode xogar abrindo a p\\u00e1xina "
        "desde o disco</h1><p>Os navegadores actuais non deixan funcionar o reprodutor do xogo nunha p\\u00e1xina "
        "aberta como arquivo, desde o ordenador ou desde unha memoria USB.</p><p>Para probalo, abra o xogo en "
        "Quelvor e prema \\u00abProbar o xogo\\u00bb. Para que o xoguen os alumnos, publ\\u00edqueo na aula virtual "
        "(como paquete SCORM) ou nun servidor web.</p></div>\";});}</script>";
    // The guard goes before the tag so that its settings are already set when the player's script
    // runs.
    return fileGuard + PlayerScriptTag();
}

bool PlayerFolderUsable(const std::string& folder)
{
    std::error_code ec;
    // An empty folder is refused before the disk is asked; otherwise the script would be looked
    // for relative to the working directory. With the error_code overload, an unreadable path
    // gives false rather than an exception.
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / PlayerScriptName, ec);
}

std::string PlayerFolderBeside(const std::string& programDir)
{
    const std::string folder = (fs::path(programDir) / PlayerFolderName).string();
    // The empty string is the "no player" answer, and PlayerFolderUsable refuses it in turn.
    return PlayerFolderUsable(folder) ? folder : std::string();
}

std::vector<std::string> PlayerFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads end the walk at the first failure and keep what was gathered so
    // far, so an unreadable folder gives an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        // This test follows links, so a link to a file counts as a file. An entry whose status
        // cannot be read is skipped.
        if (it->is_regular_file(statusError))
            files.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting the full paths, which all share `folder`, orders the
    // files by name.
    std::sort(files.begin(), files.end());
    return files;
}

TPreviewPlayer FindPreviewPlayer(const std::string& programDir, const std::string& gameFolder)
{
    // Only whether the game's own copy is usable is kept, since its place is always the player
    // folder inside the game folder.
    return {PlayerFolderBeside(programDir), PlayerFolderUsable((fs::path(gameFolder) / PlayerFolderName).string())};
}

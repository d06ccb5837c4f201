// Reading a game folder back: the launch pages in it and the game each one starts.

#include "gamefolder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "gamenames.h"
#include "launchpage.h"

namespace fs = std::filesystem;

std::vector<std::string> PagesIn(const std::string& folder)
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

TBuiltGame GameOfPage(const std::string& page, const std::string& pageBytes)
{
    TBuiltGame game;
    game.baseName = ChangeFileExt(page, "", TPathRules::Posix());
    const std::map<std::string, std::string> variables = DecodeFlashVars(PageFlashVars(pageBytes));
    const auto variable = [&](const char* name) {
        const auto found = variables.find(name);
        return found == variables.end() ? std::string() : found->second;
    };
    // A page is the author's to edit: a name that leads out of the game is kept apart, so that
    // nothing outside the game folder is ever taken for the game's.
    const auto take = [&](const char* name, std::string& copy, std::string& outside) {
        std::string value = variable(name);
        (value.empty() || NameStaysInside(value) ? copy : outside) = std::move(value);
    };
    take("preguntas", game.questionsCopy, game.questionsOutside);
    take("xogo", game.boardCopy, game.boardOutside);
    const auto add = [&](const std::string& folder) {
        if (!folder.empty() && std::find(game.mediaFolders.begin(), game.mediaFolders.end(), folder) == game.mediaFolders.end())
            game.mediaFolders.push_back(folder);
    };
    add(game.baseName + QuestionsFolderSuffix);
    add(game.baseName + BoardFolderSuffix);
    for (const std::string* copy : {&game.questionsCopy, &game.boardCopy})
        add(ExcludeTrailingSeparator(ExtractFilePath(*copy, TPathRules::Posix())));
    return game;
}

bool NameStaysInside(std::string_view name)
{
    if (name.empty() || name.find('\\') != std::string_view::npos)
        return false;
    // Split at every "/": a leading one gives an empty first part, "//" an empty one between.
    for (std::size_t start = 0;;) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

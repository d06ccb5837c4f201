// Forming a game's names from its inputs, and the faults that keep a game name from use.

#include "gamenames.h"

#include <algorithm>

#include "lettercase.h"
#include "playerfiles.h"


// Forms each path as the destination, one separator and a name, so a destination given with or
// without a trailing separator gives the same paths; nothing here looks at the disk.
TGameNames GameNames(const TGameInputs& inputs)
{
    const TPathRules& rules = inputs.rules;
    const std::string barra(1, rules.separator);
    TGameNames n;
    n.destination = ExcludeTrailingSeparator(inputs.destination);
    // A root destination such as "/" is left empty by dropping its separator, so pagePath becomes
    // "/xogo.html" while destinationFolder keeps "/" to open.
    n.destinationFolder = n.destination.empty() && !inputs.destination.empty() ? inputs.destination : n.destination;
    // The extension is dropped first and then one trailing separator, so baseName never ends in a
    // separator.
    n.baseName = ExcludeTrailingSeparator(ChangeFileExt(inputs.gameName, "", rules));
    n.pageName = ChangeFileExt(inputs.gameName, ".html", rules);
    n.pagePath = n.destination + barra + n.pageName;
    n.pageAddress = n.pageName;
    // Under rules whose separator is "\" this turns it into "/"; under POSIX rules the replacement
    // changes nothing.
    std::replace(n.pageAddress.begin(), n.pageAddress.end(), rules.separator, '/');
    // The bare EngineFileName stands for the engine beside the program; any other text is taken as
    // the engine's own path.
    n.engineSource = inputs.engine == EngineFileName
                         ? ExcludeTrailingSeparator(inputs.programDir) + barra + EngineFileName
                         : inputs.engine;
    // engineTarget keeps the chosen engine's own file name, while pageEngine below is always
    // EngineFileName: a chosen "other.swf" is copied as other.swf, but the page still loads
    // vetrolo.swf.
    n.engineTarget = n.destination + barra + ExtractFileName(n.engineSource, rules);
    n.questionsFolderName = n.baseName + QuestionsFolderSuffix;
    n.boardFolderName = n.baseName + BoardFolderSuffix;
    n.questionsFolder = n.destination + barra + n.questionsFolderName;
    n.boardFolder = n.destination + barra + n.boardFolderName;
    n.questionsFileName = ExtractFileName(inputs.questionsFile, rules);
    n.boardFileName = ExtractFileName(inputs.boardFile, rules);
    n.questionsCopy = n.questionsFolder + barra + n.questionsFileName;
    n.boardCopy = n.boardFolder + barra + n.boardFileName;
    n.pageEngine = n.destination + barra + EngineFileName;
    n.playerTarget = n.destination + barra + PlayerFolderName;
    return n;
}

std::optional<TGameNameFault> GameNameFault(std::string_view gameName)
{
    // The separator test comes first: once no separator is left, POSIX rules form the same base
    // and page names as any platform's rules would.
    if (gameName.find_first_of(GameNameSeparators) != std::string_view::npos)
        return TGameNameFault::Separator;
    // With no separator left, the rules of any platform form the same names.
    const TPathRules rules = TPathRules::Posix();
    const std::string base = ChangeFileExt(gameName, "", rules);
    const std::string page = ChangeFileExt(gameName, ".html", rules);
    // Both the base name and the page name are checked, since either one becomes a file or folder
    // name in the destination.
    for (const std::string& name : {base, page})
        if (name.empty() || name == "." || name == "..")
            return TGameNameFault::NoName;
    // Bytes below 32 and DEL are refused; bytes of 128 and above pass here and are left to the
    // UTF-8 test.
    if (std::any_of(gameName.begin(), gameName.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }))
        return TGameNameFault::Control;
    if (!ValidUtf8(gameName))
        return TGameNameFault::NotUtf8;
    // The board folder's suffix is the longer one: the page and both folders fit, or none is made.
    const std::size_t suffix = std::max(std::string_view(BoardFolderSuffix).size(), std::string_view(".html").size());
    // The board suffix has 9 bytes and ".html" 5, so the base name must leave 9 bytes free; the
    // page name is also checked on its own.
    if (base.size() + suffix > MaxFileNameBytes || page.size() > MaxFileNameBytes)
        return TGameNameFault::TooLong;
    return std::nullopt;
}

std::string CutExtension(std::string_view gameName)
{
    const std::string base = ChangeFileExt(gameName, "", TPathRules::Posix());
    // The extension is whatever follows the base name: "Unidade 3.2" gives base "Unidade 3" and
    // extension ".2".
    const std::string extension(gameName.substr(base.size()));
    // The comparison ignores letter case, so ".HTML" and ".Htm" are also not reported as cut.
    if (extension.empty() || CompareTextIgnoringCase(extension, ".html") == 0 ||
        CompareTextIgnoringCase(extension, ".htm") == 0)
        return {};
    return extension;
}

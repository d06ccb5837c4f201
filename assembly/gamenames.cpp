#include "gamenames.h"

#include <algorithm>

#include "playerfiles.h"

TGameNames GameNames(const TGameInputs& inputs)
{
    const TPathRules& rules = inputs.rules;
    const std::string barra(1, rules.separator);
    TGameNames n;
    n.destination = ExcludeTrailingSeparator(inputs.destination);
    n.destinationFolder = n.destination.empty() && !inputs.destination.empty() ? inputs.destination : n.destination;
    n.baseName = ExcludeTrailingSeparator(ChangeFileExt(inputs.gameName, "", rules));
    n.pageName = ChangeFileExt(inputs.gameName, ".html", rules);
    n.pagePath = n.destination + barra + n.pageName;
    n.pageAddress = n.pageName;
    std::replace(n.pageAddress.begin(), n.pageAddress.end(), rules.separator, '/');
    n.engineSource = inputs.engine == EngineFileName
                         ? ExcludeTrailingSeparator(inputs.programDir) + barra + EngineFileName
                         : inputs.engine;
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

// The names a launch page is written with, as a test knows them.
//
// Given the way a test knows them: the base name and the two XML files' names.
#pragma once

#include <string>

#include "gamenames.h"

inline TGameNames PageNames(const std::string& baseName, const std::string& questionsFileName,
                            const std::string& boardFileName, const std::string& pagePath = {})
{
    TGameNames names;
    names.baseName = baseName;
    names.questionsFolderName = baseName + QuestionsFolderSuffix;
    names.boardFolderName = baseName + BoardFolderSuffix;
    names.questionsFileName = questionsFileName;
    names.boardFileName = boardFileName;
    names.pagePath = pagePath;
    return names;
}

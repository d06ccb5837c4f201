#include "scripteddialogs.h"

#include <gtest/gtest.h>

namespace {

// A dialog shown without a scripted answer is a test that does not know what it runs.
// False when the scripted answer is "cancel".
template <class T>
bool next(std::deque<std::optional<T>>& answers, const char* dialog, T& answer)
{
    if (answers.empty()) {
        ADD_FAILURE() << dialog << " shown with no answer scripted";
        return false;
    }
    const bool accepted = answers.front().has_value();
    if (accepted)
        answer = *answers.front();
    answers.pop_front();
    return accepted;
}

} // namespace

bool TScriptedDialogs::Execute(TOpenDialog& dialog, QWidget*)
{
    filesShown.push_back({dialog.Filter, dialog.FileName});
    return next(fileAnswers, "open-file dialog", dialog.FileName);
}

bool TScriptedDialogs::Execute(TSelectDirectoryDialog& dialog, QWidget*)
{
    foldersShown.push_back(dialog.Directory);
    return next(folderAnswers, "folder dialog", dialog.Directory);
}

bool TScriptedDialogs::Execute(TColorDialog& dialog, QWidget*)
{
    coloursShown.push_back(dialog);
    return next(colourAnswers, "colour dialog", dialog.Color);
}

void TScriptedDialogs::ShowMessage(QWidget*, const QString& caption, const QString& text, TMessageIcon icon)
{
    messages.push_back({caption, text, icon});
}

bool TScriptedDialogs::OpenWithDesktop(const QString& path)
{
    opened.push_back(path);
    return true;
}

bool TScriptedDialogs::OpenUrl(const QString& url)
{
    urls.push_back(url);
    return browserStarts;
}

// Scripted dialogs: each takes its next queued answer and records how it was opened.

#include "scripteddialogs.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

// A dialog shown without a scripted answer is a test that does not know what it runs.
// False when the scripted answer is "cancel".
template <class T>
bool next(std::deque<std::optional<T>>& answers, const char* dialog, T& answer)
{
    // Records a non-fatal failure and answers as a cancel, so the code under test keeps running.
    if (answers.empty()) {
        ADD_FAILURE() << dialog << " shown with no answer scripted";
        return false;
    }
    // A queued nullopt means cancel: the answer is left untouched but still popped. With {path,
    // nullopt}, the first dialog gets path and the second returns false.
    const bool accepted = answers.front().has_value();
    if (accepted)
        answer = *answers.front();
    answers.pop_front();
    return accepted;
}

} // namespace

// Records what the dialog was opened with before answering, so it is kept even when the answer is
// a cancel.
bool TScriptedDialogs::Execute(TOpenDialog& dialog, QWidget*)
{
    filesShown.push_back({dialog.Filter, dialog.FileName, dialog.Directory});
    return next(fileAnswers, "open-file dialog", dialog.FileName);
}

bool TScriptedDialogs::ExecuteMany(TOpenDialog& dialog, QStringList& files, QWidget*)
{
    filesShown.push_back({dialog.Filter, dialog.FileName, dialog.Directory});
    return next(manyFileAnswers, "multi-select open-file dialog", files);
}

// This queue holds plain answers with no nullopt cancel, and an empty queue answers Cancel.
TSaveAnswer TScriptedDialogs::AskToSave(QWidget*, const QString& caption, const QString& text)
{
    questions.push_back(caption + QStringLiteral(": ") + text);
    if (saveQuestionAnswers.empty()) {
        ADD_FAILURE() << "save question asked with no answer scripted";
        return TSaveAnswer::Cancel;
    }
    const TSaveAnswer answer = saveQuestionAnswers.front();
    saveQuestionAnswers.pop_front();
    return answer;
}

bool TScriptedDialogs::AskYesNo(QWidget*, const QString& caption, const QString& text)
{
    questions.push_back(caption + QStringLiteral(": ") + text);
    if (yesNoAnswers.empty()) {
        ADD_FAILURE() << "question asked with no answer scripted";
        return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

// With caption A, text B and goOn C this records "A: B [C]".
bool TScriptedDialogs::AskToGoOn(QWidget*, const QString& caption, const QString& text, const QString& goOn)
{
    questions.push_back(caption + QStringLiteral(": ") + text + QStringLiteral(" [") + goOn + QStringLiteral("]"));
    if (goOnAnswers.empty()) {
        ADD_FAILURE() << "warning asked with no answer scripted";
        return false;
    }
    const bool answer = goOnAnswers.front();
    goOnAnswers.pop_front();
    return answer;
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

// The callback runs after the push, so messages.back() is the message just shown.
void TScriptedDialogs::ShowMessage(QWidget*, const QString& caption, const QString& text, TMessageIcon icon)
{
    messages.push_back({caption, text, icon});
    if (whileMessageShown)
        whileMessageShown(messages.back());
}

// Only records the path and always reports success; nothing is opened.
bool TScriptedDialogs::OpenWithDesktop(const QString& path)
{
    opened.push_back(path);
    return true;
}

// Forwards to the real opener with realBrowser. Otherwise, if the browser does not start, failed
// is queued for the next event-loop turn, and Qt drops it if context is destroyed first.
void TScriptedDialogs::OpenUrl(const QString& url, QObject* context, std::function<void()> failed)
{
    urls.push_back(url);
    if (realBrowser)
        real.OpenUrl(url, context, std::move(failed));
    else if (!browserStarts)
        QTimer::singleShot(0, context, std::move(failed));
}

// FileName and SelectedFilter change only when the answer accepts.
bool TScriptedDialogs::Execute(TSaveDialog& dialog, QWidget*)
{
    savesShown.push_back(dialog);
    std::pair<QString, QString> answer;
    if (!next(saveAnswers, "save dialog", answer))
        return false;
    dialog.FileName = answer.first;
    dialog.SelectedFilter = answer.second;
    return true;
}

// The call is always recorded, but the real dialog is built only when a test asks for it. Its open
// action goes to OpenWithDesktop, so those paths land in opened, and the dialog is destroyed on
// return.
void TScriptedDialogs::ShowGameFiles(QWidget* parent, const QString& title, const std::vector<TGameFileRow>& rows)
{
    gameFiles.push_back({title, rows});
    if (!whileGameFilesShown)
        return;
    const std::unique_ptr<QDialog> dialog =
        GameFilesDialog(parent, title, rows, [this](const QString& path) { OpenWithDesktop(path); });
    dialog->show();
    whileGameFilesShown(*dialog);
}

namespace {

// Shares its Progress with the progress vector, so tests can read the updates after the view is
// gone.
class TScriptedProgress : public TProgressView {
public:
    TScriptedProgress(std::shared_ptr<TScriptedDialogs::Progress> shown, int cancelAfter)
        : shown_(std::move(shown)), cancelAfter_(cancelAfter)
    {
    }
    void Update(double done) override
    {
        shown_->updates.push_back(done);
        // With cancelAfter_ 3, the third Update sets cancelled; a negative value never cancels.
        if (cancelAfter_ >= 0 && static_cast<int>(shown_->updates.size()) >= cancelAfter_)
            shown_->cancelled = true;
    }
    bool Cancelled() const override { return shown_->cancelled; }

private:
    std::shared_ptr<TScriptedDialogs::Progress> shown_;
    int cancelAfter_;
};

} // namespace

std::unique_ptr<TProgressView> TScriptedDialogs::ShowProgress(QWidget*, const QString& title, const QString& label)
{
    // When cancelAfterUpdates is 0, the view starts out cancelled before any update.
    progress.push_back(std::make_shared<Progress>(Progress{title, label, {}, cancelAfterUpdates == 0}));
    return std::make_unique<TScriptedProgress>(progress.back(), cancelAfterUpdates);
}

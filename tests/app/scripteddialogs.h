// Dialogs that answer from a script and record what they were opened with.
//
// Dialogs that answer from a script: each Execute takes the next queued answer (none
// means the user cancelled) and records what the dialog was opened with.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <vector>

#include <QDialog>
#include <QString>

#include "dialogs.h"
#include "qtdialogs.h"

class TScriptedDialogs : public TDialogs {
public:
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<std::optional<TColor>> colourAnswers;
    // A save dialog's answer: the file and the filter chosen.
    std::deque<std::optional<std::pair<QString, QString>>> saveAnswers;
    // The files a multi-select open dialog gives back.
    std::deque<std::optional<QStringList>> manyFileAnswers;
    std::deque<TSaveAnswer> saveQuestionAnswers;
    std::deque<bool> yesNoAnswers;
    // AskToGoOn's answers: true goes on.
    std::deque<bool> goOnAnswers;
    // The questions asked, as "caption: text".
    std::vector<QString> questions;
    // Each progress dialog shown is cancelled once it has been told this many times how far
    // the work is; never when negative.
    int cancelAfterUpdates = -1;

    struct FileShown {
        QString filter;
        QString fileName;
        QString directory;
    };
    struct Message {
        QString caption;
        QString text;
        TMessageIcon icon;
    };
    std::vector<FileShown> filesShown;
    std::vector<QString> foldersShown;
    std::vector<TColorDialog> coloursShown;
    std::vector<Message> messages;
    // Called as each message is shown, while the window waits for its answer.
    std::function<void(const Message&)> whileMessageShown;
    std::vector<QString> opened;
    std::vector<TSaveDialog> savesShown;
    struct GameFiles {
        QString title;
        std::vector<TGameFileRow> rows;
    };
    std::vector<GameFiles> gameFiles;
    // Given, when set, the real "Arquivos do xogo" dialog of each ShowGameFiles, shown; the
    // files it opens reach OpenWithDesktop.
    std::function<void(QDialog&)> whileGameFilesShown;
    struct Progress {
        QString title;
        QString label;
        std::vector<double> updates;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<Progress>> progress;
    // Addresses given to the browser, and whether the browser starts; one that does not is
    // told later, as the desktop's opener fails after it started. With realBrowser, the
    // address goes to the desktop's opener as the program hands it (TQtDialogs).
    std::vector<QString> urls;
    bool browserStarts = true;
    bool realBrowser = false;
    TQtDialogs real;

    bool Execute(TOpenDialog& dialog, QWidget* parent) override;
    bool Execute(TSelectDirectoryDialog& dialog, QWidget* parent) override;
    bool Execute(TColorDialog& dialog, QWidget* parent) override;
    bool Execute(TSaveDialog& dialog, QWidget* parent) override;
    bool ExecuteMany(TOpenDialog& dialog, QStringList& files, QWidget* parent) override;
    TSaveAnswer AskToSave(QWidget* parent, const QString& caption, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) override;
    bool AskToGoOn(QWidget* parent, const QString& caption, const QString& text, const QString& goOn) override;
    void ShowMessage(QWidget* parent, const QString& caption, const QString& text, TMessageIcon icon) override;
    void ShowGameFiles(QWidget* parent, const QString& title, const std::vector<TGameFileRow>& rows) override;
    std::unique_ptr<TProgressView> ShowProgress(QWidget* parent, const QString& title, const QString& label) override;
    bool OpenWithDesktop(const QString& path) override;
    void OpenUrl(const QString& url, QObject* context, std::function<void()> failed) override;
};

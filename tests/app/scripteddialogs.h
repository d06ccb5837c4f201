// Dialogs that answer from a script: each Execute takes the next queued answer (none
// means the user cancelled) and records what the dialog was opened with.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QString>

#include "dialogs.h"

class TScriptedDialogs : public TDialogs {
public:
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<std::optional<TColor>> colourAnswers;

    struct FileShown {
        QString filter;
        QString fileName;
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
    std::vector<QString> opened;
    // Addresses given to the browser, and whether the browser starts.
    std::vector<QString> urls;
    bool browserStarts = true;

    bool Execute(TOpenDialog& dialog, QWidget* parent) override;
    bool Execute(TSelectDirectoryDialog& dialog, QWidget* parent) override;
    bool Execute(TColorDialog& dialog, QWidget* parent) override;
    void ShowMessage(QWidget* parent, const QString& caption, const QString& text, TMessageIcon icon) override;
    bool OpenWithDesktop(const QString& path) override;
    bool OpenUrl(const QString& url) override;
};

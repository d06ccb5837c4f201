// The dialogs as Qt shows them.
#pragma once

#include <QStringList>

#include "dialogs.h"

#include <functional>
#include <memory>

class QColorDialog;
class QDialog;
class QFileDialog;

// "desc|a;b|desc2|c" becomes {"desc (a b)", "desc2 (c)"}: same descriptions, same masks.
QStringList QtNameFilters(const QString& filter);

// What Execute sets up before showing each dialog; apart so that it can be checked
// without running a modal loop.
void ConfigureOpenFileDialog(QFileDialog& qt, const TOpenDialog& dialog);
void ConfigureDirectoryDialog(QFileDialog& qt, const TSelectDirectoryDialog& dialog);
// Qt's grid of basic colours, which it fills column by column.
inline constexpr int BasicColourRows = 6;
inline constexpr int BasicColourColumns = 8;
// The index Qt gives the basic colour shown at `row`, `column`.
int BasicColourSlot(int row, int column);

// Qt's own dialog, not the desktop's (which ignores preset colours); the presets go into
// the basic colour slots, as Qt has only 16 custom ones.
void ConfigureColourDialog(QColorDialog& qt, const TColorDialog& dialog);

void ConfigureSaveDialog(QFileDialog& qt, const TSaveDialog& dialog);

// The message of ShowMessage as it is shown: a QMessageBox when it fits the screen, else a
// dialog of the same caption, icon and OK button whose text wraps and scrolls.
std::unique_ptr<QDialog> MessageDialog(QWidget* parent, const QString& caption, const QString& text, TMessageIcon icon);

// "Arquivos do xogo", as ShowGameFiles shows it; `open` is told of each row double-clicked,
// or on which Return is pressed, whose file is there. The rows' small pictures come in
// afterwards; the table's property PendingThumbnailsProperty counts those still to come.
inline constexpr char PendingThumbnailsProperty[] = "miniaturasPendentes";
std::unique_ptr<QDialog> GameFilesDialog(QWidget* parent, const QString& title, const std::vector<TGameFileRow>& rows,
                                         std::function<void(const QString& path)> open);

class TQtDialogs : public TDialogs {
public:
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

    // How long the desktop's opener may take to fail: one still running by then is waiting
    // on the browser it started.
    int browserGrace = 10000; // milliseconds
};

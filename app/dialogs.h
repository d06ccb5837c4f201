// The window's dialog components and TDialogs, the one interface that shows them.
//
// The window's dialog components and the one interface that shows them. The components
// hold what carries over from one use to the next; TDialogs shows them. Production uses
// the Qt dialogs (qtdialogs.h); the tests script the answers.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "tcolor.h"

class QObject;
class QWidget;

// Open-file dialog. Filter is "description|masks|description|masks...", masks separated
// by ";". FileName is both the starting choice and, after an accepted use, the file chosen.
// Directory is where it opens when no FileName is given.
struct TOpenDialog {
    QString Filter;
    QString FileName;
    QString Directory;
};

// Select-directory dialog; Directory is the folder chosen last (empty before any).
struct TSelectDirectoryDialog {
    QString Directory;
};

inline constexpr int ColourPresetCount = 20;

// Colour dialog: opens on Color, which an accepted use replaces.
struct TColorDialog {
    TColor Color = 0x000000;
    std::array<TColor, ColourPresetCount> CustomColors{};
};

// Save-file dialog: Filters are entries "description (*.ext)" as shown; SelectedFilter is the
// one to start on and, after an accepted use, the one chosen; FileName the name to start with
// in Directory and, after an accepted use, the file chosen. FilterFileNames, when given, holds
// for each filter the name it proposes: choosing another filter proposes its name, unless the
// author typed one of their own.
struct TSaveDialog {
    QString Title;
    QStringList Filters;
    QString SelectedFilter;
    QString Directory;
    QString FileName;
    QStringList FilterFileNames;
};

enum class TMessageIcon { None, Warning, Critical };

// What the author answers when unsaved work would be lost.
enum class TSaveAnswer { Save, Discard, Cancel };

// One media entry of an XML file as the "Arquivos do xogo" dialog shows it.
struct TGameFileRow {
    QString name;  // as the XML file writes it
    int line = 0;  // where it names it
    QString use;   // "imaxe", "son", "imaxe e son"
    QString state; // its state, with the reason
    bool problem = false;
    QString path;         // the file a double click or Return opens
    bool preview = false; // a picture that Qt can show small: JPEG, PNG, GIF
    bool there = false;   // a file was there when the rows were made: none is never opened

    bool operator==(const TGameFileRow&) const = default;
};

// Long work under way, shown with a way to stop it.
class TProgressView {
public:
    virtual ~TProgressView() = default;
    // How far the work is, from 0 to 1.
    virtual void Update(double done) = 0;
    virtual bool Cancelled() const = 0;
};

class TDialogs {
public:
    virtual ~TDialogs() = default;

    // Each returns false when the user cancels, and then leaves the component unchanged.
    virtual bool Execute(TOpenDialog& dialog, QWidget* parent) = 0;
    virtual bool Execute(TSelectDirectoryDialog& dialog, QWidget* parent) = 0;
    virtual bool Execute(TColorDialog& dialog, QWidget* parent) = 0;

    virtual bool Execute(TSaveDialog& dialog, QWidget* parent) = 0;
    // The open-file dialog taking several files at once, in the order given back.
    virtual bool ExecuteMany(TOpenDialog& dialog, QStringList& files, QWidget* parent) = 0;

    // "Gardar / Descartar / Cancelar" before unsaved work is closed.
    virtual TSaveAnswer AskToSave(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A question with "Si" and "Non"; true for "Si".
    virtual bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A warning before something that cannot be undone, with `goOn` ("Gardar igualmente") and
    // "Cancelar", which is what Return and Escape choose; true for `goOn`.
    virtual bool AskToGoOn(QWidget* parent, const QString& caption, const QString& text, const QString& goOn) = 0;

    // A modal box with a single OK button; one too tall for the screen scrolls.
    virtual void ShowMessage(QWidget* parent, const QString& caption, const QString& text, TMessageIcon icon) = 0;

    // "Arquivos do xogo": the rows of one XML file, modal; a double click or Return on a row
    // opens its file with the desktop, if it is there.
    virtual void ShowGameFiles(QWidget* parent, const QString& title, const std::vector<TGameFileRow>& rows) = 0;

    // A progress dialog with "Cancelar", shown while the view lives, once the work takes a
    // moment.
    virtual std::unique_ptr<TProgressView> ShowProgress(QWidget* parent, const QString& title, const QString& label) = 0;

    // Opens a local file or folder with the desktop's program for it; true if it started.
    virtual bool OpenWithDesktop(const QString& path) = 0;

    // Opens a web address (already percent-encoded) in the desktop's browser and returns at
    // once. The desktop's opener can start and then fail (no browser, no desktop): `failed` is
    // then called later, on the window's thread, never from within OpenUrl, and not at all
    // once `context` is gone.
    virtual void OpenUrl(const QString& url, QObject* context, std::function<void()> failed) = 0;
};

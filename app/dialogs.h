// The window's dialog components and the one interface that shows them. The components
// hold what carries over from one use to the next; TDialogs shows them. Production uses
// the Qt dialogs (qtdialogs.h); the tests script the answers.
#pragma once

#include <array>

#include <QString>

#include "tcolor.h"

class QWidget;

// Open-file dialog. Filter is "description|masks|description|masks...", masks separated
// by ";". FileName is both the starting choice and, after an accepted use, the file chosen.
struct TOpenDialog {
    QString Filter;
    QString FileName;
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

enum class TMessageIcon { None, Warning, Critical };

class TDialogs {
public:
    virtual ~TDialogs() = default;

    // Each returns false when the user cancels, and then leaves the component unchanged.
    virtual bool Execute(TOpenDialog& dialog, QWidget* parent) = 0;
    virtual bool Execute(TSelectDirectoryDialog& dialog, QWidget* parent) = 0;
    virtual bool Execute(TColorDialog& dialog, QWidget* parent) = 0;

    // A modal box with a single OK button.
    virtual void ShowMessage(QWidget* parent, const QString& caption, const QString& text, TMessageIcon icon) = 0;

    // Opens a local file or folder with the desktop's program for it; true if it started.
    virtual bool OpenWithDesktop(const QString& path) = 0;

    // Opens a web address (already percent-encoded) in the desktop's browser; true if it started.
    virtual bool OpenUrl(const QString& url) = 0;
};

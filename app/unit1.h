// The main window `Form1`: the inputs of a game, their pickers, help, "Crear xogo", and the
// try-out of the game just built in the desktop's browser.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QString>
#include <QWidget>

#include "colourpanel.h"
#include "dialogs.h"
#include "gamecreation.h"
#include "gamepreview.h"
#include "medialist.h"
#include "xmlparser.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The window shows every dialog through `dialogs`; `programDir` is where the engine
    // "vetrolo.swf" and the browser player's folder lie (the program's own folder in production).
    explicit TForm1(TDialogs& dialogs, QString programDir, QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, by the names the window gives them.
    QFrame* Panel1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TColourPanel* corfondo = nullptr;

    // Dialog components.
    TOpenDialog abrexml;
    TSelectDirectoryDialog abredirec;
    TColorDialog cores;

    // State for the whole run, created by FormCreate and freed by FormClose.
    std::unique_ptr<TMediaList> listapreg;
    std::unique_ptr<TMediaList> listatab;
    std::string dirpreg;
    std::string dirtab;
    std::string barra;
    std::unique_ptr<TXMLDoc> docxml;
    // What the last pick of each XML file found, for the report of "Crear xogo".
    TXMLRead lecturapreg;
    TXMLRead lecturatab;

    // What the last "Crear xogo" did, as far as it got.
    TGameReport informe;
    // The last game that "Crear xogo" made whole: its folder and its launch page, relative to
    // that folder with "/" between names. "Probar o xogo" plays this one.
    std::string cartafolxogo;
    std::string paxinaxogo;
    // Lives until the window closes, so the browser can go on loading the game's files.
    TGamePreview vistaprevia;

    void FormCreate();
    void FormClose();

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void corfondoClick();

    void LoadItempreg(const TXMLNode& root);
    void LoadItemtab(const TXMLNode& root);
    // Raises ELaunchPageError when the launch page cannot be written. With CheckBox1 on, the
    // game is published with the player beside the program.
    void copiaarquivos();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    // What "Crear xogo" is made from, read from the controls and the lists as they stand.
    TGameInputs gameInputs() const;
    void wire(QToolButton* button, void (TForm1::*handler)());
    // Runs a handler to its end: nothing it raises reaches Qt's event loop.
    void guarded(const std::function<void()>& handler);
    void pickXML(QLineEdit* edit, TMediaList& list, std::string& folder, TXMLRead& read, TXMLFileKind kind,
                 void (TForm1::*scan)(const TXMLNode&));
    void showMessage(const QString& text, TMessageIcon icon);
    // Tells that no player lies beside the program, naming where it was looked for, and then
    // `consequence`.
    void showNoPlayer(const QString& consequence);
    TDialogs& dialogs_;
    QString programDir_;
};

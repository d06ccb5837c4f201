// The main window `Form1`: a game's inputs, their pickers, "Crear xogo" and what follows it.
//
// The main window `Form1`: the inputs of a game, their pickers, what each picked XML file
// lacks, help, "Crear xogo", and what to do with the game once made: try it in the desktop's
// browser, open its folder, publish it.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "colourpanel.h"
#include "dialogs.h"
#include "gamecreation.h"
#include "gamepreview.h"
#include "mediaimporter.h"
#include "medialist.h"
#include "xmlfilecheck.h"
#include "xmlfilestate.h"
#include "xmlparser.h"

class QCheckBox;
class QFileSystemWatcher;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class TBackgroundCheck;
class TEditorWindow;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The window shows every dialog through `dialogs`; `programDir` is where the engine
    // "vetrolo.swf", the browser player's folder and the help page lie (the program's own
    // folder in production).
    explicit TForm1(TDialogs& dialogs, QString programDir, QWidget* parent = nullptr);
    ~TForm1() override;

    // The editor on `path`, over the window; none when the editor refuses the file.
    void OpenInEditor(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // One XML row of the window: its file as last read, how, and what the check found.
    struct TXMLRow;

    void createControls();
    void createShortcuts();
    void wire(QToolButton* button, void (TForm1::*handler)());
    // Runs a handler to its end: nothing it raises reaches Qt's event loop, and nothing runs
    // while long work is under way.
    void guarded(const std::function<void()>& handler);
    void showMessage(const QString& text, TMessageIcon icon);
    // The line under the buttons: what was made, or nothing (hidden) for an empty text.
    void showDone(const QString& text);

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
    void SpeedButton9Click();
    void corfondoClick();
    // "Novo xogo…" and the two "Editar…".
    void novoxogoClick();
    void editarpregClick();
    void editartabClick();
    // The editor on a new or picked game, its saves taken as picks.
    TEditorWindow* showEditor();
    void takeEditedFiles(const QString& questions, const QString& board);

    void LoadItempreg(const TXMLNode& root);
    void LoadItemtab(const TXMLNode& root);
    // Raises ELaunchPageError when the launch page cannot be written. With CheckBox1 on, the
    // game is published with the player beside the program.
    void copiaarquivos();

    // The XML file of `row` read as a pick reads it: the list emptied and filled, the row's
    // state and the watch on the file renewed. `picked`: by the picker, which says a file
    // that does not load in a message box; a re-read after an edit says it on the row.
    void readXML(TXMLRow& row, bool picked);
    // A picked file changed on disk: read again, and the state and lists follow.
    void fileChanged(TXMLRow& row);
    // Re-reads every picked file that changed since it was read.
    void readChangedFiles();
    void checkFiles(TXMLRow& row);
    void watch(TXMLRow& row);
    void showState(TXMLRow& row);
    void showFilesOf(TXMLRow& row);
    void checkEngine();

    // What "Crear xogo" is made from, read from the controls and the lists as they stand.
    TGameInputs gameInputs() const;
    // Tells that no player lies beside the program, naming where it was looked for, and then
    // `consequence`.
    void showNoPlayer(const QString& consequence);
    // The folder and page of the last game built, or a Galician message saying why there is
    // none to open.
    bool lastGameThere(bool pageToo);
    void forgetLastGame();

    // Runs `work` on a thread of its own while the window goes on painting and a progress
    // dialog, told `done()` (0 to 1), offers "Cancelar", which sets `cancel`; closing the window
    // meanwhile cancels too. Rethrows what `work` raised.
    void runInBackground(const QString& title, const QString& label, const std::function<void()>& work,
                         const std::function<double()>& done, std::atomic<bool>& cancel);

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
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* novoxogo = nullptr;
    QToolButton* editarpreg = nullptr;
    QToolButton* editartab = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TColourPanel* corfondo = nullptr;
    // The state lines of the questions, board and engine rows.
    QToolButton* estadopreg = nullptr;
    QToolButton* estadotab = nullptr;
    QToolButton* estadomotor = nullptr;
    // What the last complete "Crear xogo" or "Publicar…" made, and when.
    QLabel* estadoxogo = nullptr;

    // Dialog components.
    TOpenDialog abrexml;
    TSelectDirectoryDialog abredirec;
    TColorDialog cores;
    TSaveDialog gardapaquete;

    // State for the whole run, created by FormCreate and freed by FormClose.
    std::unique_ptr<TMediaList> listapreg;
    std::unique_ptr<TMediaList> listatab;
    std::string dirpreg;
    std::string dirtab;
    std::string barra;
    std::unique_ptr<TXMLDoc> docxml;
    std::unique_ptr<TXMLRow> filapreg;
    std::unique_ptr<TXMLRow> filatab;

    // What the last "Crear xogo" did, as far as it got.
    TGameReport informe;
    // The last game that "Crear xogo" made: its folder and its launch page, relative to that
    // folder with "/" between names. "Probar o xogo", "Ver cartafol do xogo" and "Publicar…"
    // take this one; after a run that made none, none.
    std::string cartafolxogo;
    std::string paxinaxogo;
    // Lives until the window closes, so the browser can go on loading the game's files.
    TGamePreview vistaprevia;

    TDialogs& dialogs_;
    QString programDir_;
    TPlayableImporter importador;
    QPointer<TEditorWindow> editor_;
    QFileSystemWatcher* watcher_ = nullptr;
    // Long work under way (a game being made or published): handlers wait, a close stops it.
    bool busy_ = false;
    bool closeAsked_ = false;
};

// The editor of a game's questions and board files: two tabs, undo, saving, recovery copies.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QHash>
#include <QString>
#include <QWidget>

#include "boarddocument.h"
#include "dialogs.h"
#include "mediaimporter.h"
#include "questionidentity.h"
#include "questionsdocument.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;
class QGroupBox;
class QUndoStack;
class TMediaSlot;
class TMicrophoneChoice;
class TQuestionList;
class TThumbnailCache;
class TSoundPlayer;
class TSoundSlot;

class TEditorWindow : public QWidget {
    Q_OBJECT
public:
    TEditorWindow(TDialogs& dialogs, TMediaImporter& importer, QWidget* parent = nullptr);
    ~TEditorWindow() override;

    // Opens a questions or a board file. False, having said why in Galician, when the reader
    // refuses it or it is neither.
    bool Open(const QString& path);
    // A new game in `folder`: "preguntas.xml" and "taboleiro.xml" there, new unless they are
    // there already, when they are opened. False, having said why, when the folder or its
    // media/ cannot be written.
    bool NewGame(const QString& folder);
    // Writes every file held that is unsaved or not yet on disk; false, having said why, when
    // one could not be written. One that another program changed since it was opened or
    // saved is written only if the author says so; else nothing is.
    bool Save();

    QString QuestionsPath() const { return questionsPath_; }
    QString BoardPath() const { return boardPath_; }
    QUndoStack* UndoStack() const { return undo_; }
    TSoundPlayer* Player() const { return player_; }
    // Whether some change is not saved yet.
    bool Unsaved() const;
    // How often a recovery copy is written while a change is unsaved.
    void SetRecoveryInterval(int milliseconds);

    // The hidden file beside `path` that holds its unsaved bytes.
    static QString RecoveryPath(const QString& path);

    // Whether files are being brought in: until then another drop or choice is refused.
    bool Importing() const { return importing_; }

signals:
    // Saved files, by path; empty for a kind the editor does not hold.
    void saved(const QString& questionsPath, const QString& boardPath);
    // The files asked for are in and their edit made, or refused, or the import cancelled.
    void importFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class TEditCommand;
    friend class TEditCommand;

    void createControls();
    QWidget* createQuestionsTab();
    QWidget* createBoardTab();
    void createShortcuts();

    // How an edit of the questions moves their identities; none for one that keeps them.
    using TReshape = std::function<TQuestionIds(const TQuestionIds&)>;
    // Every change goes through here: the edit made into an undoable command.
    void push(bool board, TEdit edit, const QString& text, TReshape reshape = {});
    void applyEdit(bool board, const TEdit& edit, bool redo);
    // Runs `make`, which may refuse a name with std::invalid_argument, and pushes its edit.
    template <class F>
    void edit(bool board, const QString& text, F make, TReshape reshape = {});
    // The identities of the questions an edit without a reshape leaves: the same, unless the
    // number of questions changed (a whole file recovered), when they are all new.
    TQuestionIds keptQuestions(const TQuestionIds& before);
    // The identity of the question at `row`; 0, which names none, outside the list.
    TQuestionId questionAt(int row) const;

    void refresh();
    void refreshQuestions();
    void refreshBoard();
    void updateTitle();

    // One file to bring into the game's media; the board's background may be larger.
    struct TImportJob {
        QString file;
        TWanted wanted = TWanted::Picture;
        bool background = false;
    };
    // Brings `jobs` in on a worker once the event that asked has ended, then, on this thread,
    // calls `apply` with the names of those that came in, having said why the others did not.
    // Cancelled, nothing is applied and the files it newly wrote are removed. False, doing
    // nothing, while another import runs.
    bool startImport(std::vector<TImportJob> jobs, std::function<void(const std::vector<std::string>&)> apply);
    void runImport(const std::vector<TImportJob>& jobs, const std::function<void(const std::vector<std::string>&)>& apply);
    void setImporting(bool importing);
    QString folder() const;
    QString mediaPath(const std::string& name) const;

    void addPictures(int at, const QStringList& files);
    void replacePicture(int row, const QString& file);
    // A sound slot's file, drop, recording and conversion become the edit `set` makes of the
    // name kept for the question at the row given (-1 for a game's sound), a recording named
    // after `baseName` of that row ("intro", "pregunta 3 ben"). A question's slot works for the
    // question current when it was asked, wherever that question has gone since.
    void wireSoundSlot(TSoundSlot* slot, const QString& text, bool ofQuestion, std::function<QString(int)> baseName,
                       std::function<TEdit(int, const std::string&)> set);
    // While one slot records, no other slot starts a recording.
    void setRecording(TSoundSlot* slot, bool recording);
    // What the slot says of its sound: that the engine plays it at the wrong speed, or nothing.
    void showSoundSpeed(TSoundSlot* slot, const std::string& name);
    QWidget* createQuestionSounds(QWidget* parent);
    void refreshQuestionSounds();
    // The files chosen in a file dialog of `filter` (several when `many`); none when cancelled.
    QStringList choose(const QString& filter, bool many);
    void chooseBoardSlot(TBoardSlot slot);
    void dropOnBoardSlot(TBoardSlot slot, const QString& file);
    void nameEdited();

    void writeRecovery();
    void removeRecovery();
    // Offers the newer recovery copy of `path`, if there is one; true when it was taken.
    void offerRecovery(const QString& path, bool board);
    void showRefusal(const QString& path, const TXMLRead& read);

    TDialogs& dialogs_;
    TMediaImporter& importer_;
    TThumbnailCache* thumbnails_ = nullptr;
    std::optional<TQuestionsDocument> questions_;
    std::optional<TBoardDocument> board_;
    QString questionsPath_;
    QString boardPath_;
    // The author's file each media name was brought in from while the editor is open.
    QHash<QString, QString> broughtFrom_;
    // A new file is unsaved until it is first written, though it holds what it was made with.
    bool questionsOnDisk_ = true;
    bool boardOnDisk_ = true;

    QUndoStack* undo_ = nullptr;
    QTimer* recovery_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* name_ = nullptr;
    TSoundPlayer* player_ = nullptr;
    TMicrophoneChoice* microphone_ = nullptr;
    std::array<TSoundSlot*, 3> sounds_{};
    TQuestionList* list_ = nullptr;
    TQuestionIdentities identities_;
    // The questions' identities, in the file's order.
    TQuestionIds questionIds_;
    // The slot recording and the question it records for (0 for a game's sound).
    TSoundSlot* recordingSlot_ = nullptr;
    TQuestionId recordingFor_ = 0;
    QGroupBox* questionSoundsBox_ = nullptr;
    // The current question's "son", "ben" and "mal".
    std::array<TSoundSlot*, 3> questionSounds_{};
    QLabel* questionsNote_ = nullptr;
    std::array<TMediaSlot*, kBoardSlots> slots_{};
    // Where the author last chose a file from in this editor; the game's folder before.
    QString lastFolder_;
    bool refreshing_ = false;
    bool importing_ = false;
    // A close asked for during an import, which stops it; the editor closes once it has.
    bool closeAsked_ = false;
};

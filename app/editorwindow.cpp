// The editor window: the documents' edits made from the author's drops, clicks and keys.
#include "editorwindow.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include "backgroundrun.h"
#include "failurewording.h"
#include "examinedfile.h"
#include "filecopy.h"
#include "gamefolder.h"
#include "mediacheck.h"
#include "mediaslot.h"
#include "mediawording.h"
#include "microphonechoice.h"
#include "questionlist.h"
#include "readerhelp.h"
#include "xmldoc.h"
#include "soundkeeping.h"
#include "soundplayer.h"
#include "soundslot.h"
#include "thumbnails.h"

namespace {

// Every picture the import makes playable, not only those the engine shows: a phone's HEIC or
// WebP must be in sight. Both letter cases, as the dialog tells them apart.
QString pictureFilter()
{
    // The HEIC and HEIF masks are listed first and the toolkit's own formats follow, lowered; a
    // toolkit build that reads one of these itself then names it twice, and the duplicate is
    // dropped below.
    QStringList kinds = {QStringLiteral("heic"), QStringLiteral("heif")}; // read by libheif
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        kinds.push_back(QString::fromLatin1(format).toLower());
    // Keeps the first of each repeated kind, so the order stays: the two listed by hand, then the
    // toolkit's in the order it gave them.
    kinds.removeDuplicates();
    QStringList masks;
    // Each kind yields two masks, for example "png" gives "*.png" and "*.PNG".
    for (const QString& kind : kinds)
        masks << QStringLiteral("*.") + kind << QStringLiteral("*.") + kind.toUpper();
    // The result is in the open dialog's "description|masks|description|masks" form with two
    // entries: all the picture masks joined by ";", then everything under "*.*".
    return QStringLiteral("Imaxes|") + masks.join(QLatin1Char(';')) + QStringLiteral("|*.*|*.*");
}
// Side in pixels of a question's thumbnail, both for the list's icons and for the size the list is
// told to make them.
constexpr int kThumbnail = 56;

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The caption of a game sound's slot, used both as the slot's label and as the text of its undo
// step; any value outside the three cases gets an empty caption.
QString soundLabel(TGameSound sound)
{
    switch (sound) {
    case TGameSound::Intro:
        return QStringLiteral("Son de entrada");
    case TGameSound::Right:
        return QStringLiteral("Son de acerto");
    case TGameSound::Wrong:
        return QStringLiteral("Son de erro");
    }
    return {};
}

// What `check` finds of a picture the file names, worded as "Arquivos do xogo" words it; empty
// when it plays. Judged alone: where its copy goes beside the others is the build's business.
QString pictureState(const QString& xmlFolder, const std::string& name)
{
    // A slot or question with no picture has nothing to report.
    if (name.empty())
        return {};
    TMediaEntryCheck entry;
    // The folder ends in "/" so that the entry is the name put behind the XML file's folder, as
    // the check itself builds it.
    const std::string folder = xmlFolder.toStdString() + '/';
    entry.entry = folder + name;
    entry.name = name;
    TExaminedFile file(entry.entry);
    entry.findings = CheckMediaEntry(entry.entry, folder, true, false, file);
    const TEntryState state = EntryState(entry);
    // Only a problem gives words; a picture that plays leaves the row and the slot without a note.
    return state.problem ? state.text : QString();
}

// Reads a file as the XML reader would and keeps only the bytes; the read's details are dropped,
// and a failed read gives an empty optional, which the recovery offer treats as no copy.
std::optional<std::string> readBytes(const QString& path)
{
    TXMLRead read;
    return ReadXMLBytes(path.toStdString(), read);
}

} // namespace

// One change of one document, kept by the undo stack; the first redo is the change itself.
// A change of the questions takes their identities along, and its undo gives them back.
class TEditorWindow::TEditCommand : public QUndoCommand {
public:
    // `board` picks the document; `reshape`, when given, maps the question identities before the
    // edit to those after it.
    TEditCommand(TEditorWindow& window, bool board, TEdit edit, const QString& text, TReshape reshape)
        : QUndoCommand(text), window_(window), board_(board), edit_(std::move(edit)), reshape_(std::move(reshape))
    {
    }
    // The identities before are taken and the reshape run only on the first redo, before the edit
    // is applied, since the reshape maps the old list; later redos reuse what the first one found.
    void redo() override
    {
        if (!board_ && !done_) {
            before_ = window_.questionIds_;
            after_ = reshape_ ? reshape_(before_) : TQuestionIds{};
        }
        window_.applyEdit(board_, edit_, true);
        if (board_)
            return;
        // With no reshape the identities are judged after the edit: the same question count keeps
        // them all, another count gives fresh ones.
        if (!done_ && !reshape_)
            after_ = window_.keptQuestions(before_);
        done_ = true;
        // The reshape is needed only once; clearing it drops what its lambda captured.
        reshape_ = {};
        window_.questionIds_ = after_;
    }
    // The document goes back first, then the identities, so rows and identities agree again; board
    // edits carry no identities.
    void undo() override
    {
        window_.applyEdit(board_, edit_, false);
        if (!board_)
            window_.questionIds_ = before_;
    }

private:
    // The command refers to the window, which owns the undo stack, so the window outlives every
    // command.
    TEditorWindow& window_;
    bool board_;
    TEdit edit_;
    TReshape reshape_;
    // Marks that the first redo has run and `after_` is fixed.
    bool done_ = false;
    TQuestionIds before_, after_;
};

// The thumbnail cache, undo stack and recovery timer are made before the controls, since the slots
// and list take the cache, and updateTitle, run at the end, uses the timer and the stack's state.
TEditorWindow::TEditorWindow(TDialogs& dialogs, TMediaImporter& importer, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), importer_(importer)
{
    setObjectName(QStringLiteral("editor"));
    thumbnails_ = new TThumbnailCache(this);
    undo_ = new QUndoStack(this);
    recovery_ = new QTimer(this);
    // Every 30 seconds while anything is unsaved, the unsaved files are copied beside themselves.
    recovery_->setInterval(30000);
    connect(recovery_, &QTimer::timeout, this, &TEditorWindow::writeRecovery);
    // Every undo, redo or push moves the stack's index, so the title's modified mark follows each
    // of them.
    connect(undo_, &QUndoStack::indexChanged, this, [this] { updateTitle(); });
    createControls();
    createShortcuts();
    updateTitle();
}

// The stack goes first: clearing it tells of a new index, which must not reach a window whose
// members are gone.
TEditorWindow::~TEditorWindow()
{
    // Deleted by hand before the child widgets go, with its signal cut first so the index change
    // of its clearing reaches no slot of this window.
    disconnect(undo_, nullptr, this, nullptr);
    delete undo_;
}

void TEditorWindow::SetRecoveryInterval(int milliseconds)
{
    recovery_->setInterval(milliseconds);
}

// The copy sits beside the file, hidden by a leading dot: for "preguntas.xml" it is
// ".preguntas.xml" followed by a fixed suffix.
QString TEditorWindow::RecoveryPath(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".quelvor-recuperar"));
}

void TEditorWindow::createControls()
{
    // Fits a 1024 x 600 screen with its panel and title bar.
    // No minimum of its own: one set by hand would let the layout squeeze the slots' buttons
    // below their texts.
    resize(900, 540);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("lapelas"));
    // The questions tab is index 0 and the board tab index 1; Open and NewGame enable and select
    // tabs by these numbers.
    tabs_->addTab(createQuestionsTab(), QStringLiteral("&Preguntas"));
    tabs_->addTab(createBoardTab(), QStringLiteral("&Taboleiro"));
    layout->addWidget(tabs_);

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("&Gardar"), this);
    save->setObjectName(QStringLiteral("gardar"));
    save->setToolTip(QStringLiteral("Gardar os arquivos (Ctrl+S)"));
    auto* close = new QPushButton(QStringLiteral("Pechar"), this);
    close->setObjectName(QStringLiteral("pechar"));
    close->setToolTip(QStringLiteral("Pechar o editor (Ctrl+W)"));
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Save's result is of no use to the button: a refusal or failure has been shown already.
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    // Closing goes through closeEvent, which asks about unsaved work and waits out an import.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* TEditorWindow::createQuestionsTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("preguntas"));
    auto* layout = new QVBoxLayout(page);

    auto* form = new QFormLayout;
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("nome"));
    auto* nameLabel = new QLabel(QStringLiteral("&Nome do xogo:"), page);
    nameLabel->setBuddy(name_);
    form->addRow(nameLabel, name_);
    layout->addLayout(form);
    // editingFinished comes on Return or when the field loses focus, so one typed name makes one
    // undo step, not one per key.
    connect(name_, &QLineEdit::editingFinished, this, &TEditorWindow::nameEdited);

    // The player is made before any slot, as each slot keeps a reference to it.
    player_ = new TSoundPlayer(this);
    auto* soundsBox = new QGroupBox(QStringLiteral("Sons do xogo"), page);
    auto* soundsColumn = new QVBoxLayout(soundsBox);
    microphone_ = new TMicrophoneChoice(soundsBox);
    soundsColumn->addWidget(microphone_);
    auto* soundsLayout = new QHBoxLayout;
    soundsColumn->addLayout(soundsLayout);
    static const char* const gameSoundBase[] = {"intro", "ben", "mal"};
    for (int i = 0; i < 3; ++i) {
        // The index is cast straight to TGameSound, so slot i, its label and its base name follow
        // the enum's order as soundLabel reads it.
        const auto sound = static_cast<TGameSound>(i);
        sounds_[i] = new TSoundSlot(soundLabel(sound), *player_, [this] { return microphone_->Chosen(); }, soundsBox);
        sounds_[i]->setObjectName(QStringLiteral("son%1").arg(i));
        soundsLayout->addWidget(sounds_[i]);
        // A game sound's recording gets a fixed base name whatever row is current; the edit sets
        // the game's sound, not a question's.
        wireSoundSlot(sounds_[i], soundLabel(sound), false, [i](int) { return QString::fromLatin1(gameSoundBase[i]); },
                      [this, sound](int, const std::string& name) { return questions_->SetSound(sound, name); });
    }
    layout->addWidget(soundsBox);

    auto* listLabel = new QLabel(QStringLiteral("&Lista de preguntas (solte aquí as imaxes; Alt+Arriba e Alt+Abaixo "
                                                "para movelas, Supr para eliminalas):"),
                                 page);
    listLabel->setWordWrap(true);
    layout->addWidget(listLabel);
    list_ = new TQuestionList(thumbnails_, kThumbnail, page);
    list_->setObjectName(QStringLiteral("listapreguntas"));
    list_->setIconSize(QSize(kThumbnail, kThumbnail));
    list_->setAccessibleName(QStringLiteral("Lista de preguntas"));
    // With the buddy set, the label's Alt+L mnemonic moves focus to the list.
    listLabel->setBuddy(list_);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(list_, 1);
    // The question's three slots grow as they record and speak; scrolled, they never push the
    // editor past a 1024 x 600 screen.
    auto* soundsScroll = new QScrollArea(page);
    soundsScroll->setWidget(createQuestionSounds(soundsScroll));
    soundsScroll->setWidgetResizable(true);
    soundsScroll->setFrameShape(QFrame::NoFrame);
    soundsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the content's width plus a vertical scroll bar, so the bar never covers the slots
    // while horizontal scrolling is off.
    soundsScroll->setMinimumWidth(soundsScroll->widget()->sizeHint().width() +
                                  soundsScroll->verticalScrollBar()->sizeHint().width());
    listRow->addWidget(soundsScroll);
    layout->addLayout(listRow, 1);
    // A slot still recording keeps its message, as its recording is still under way.
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        // What a slot said was about the question before.
        for (TSoundSlot* slot : questionSounds_)
            if (!slot->Recording())
                slot->Say({});
        refreshQuestionSounds();
    });
    connect(list_, &TQuestionList::playAsked, this, [this](int row) {
        // The row is checked against the model, as the list can ask for a row the model no longer
        // has.
        if (!questions_ || row < 0 || row >= static_cast<int>(questions_->Model().questions.size()))
            return;
        const std::string& sound = questions_->Model().questions[row].sound;
        if (!sound.empty())
            player_->Play(mediaPath(sound));
    });
    connect(list_, &TQuestionList::picturesAdded, this, &TEditorWindow::addPictures);
    connect(list_, &TQuestionList::pictureReplaced, this, &TEditorWindow::replacePicture);
    // While files come in, the rows stay as they are: a picture replaced goes to the row asked.
    connect(list_, &TQuestionList::moveAsked, this, [this](int from, int to) {
        // Moves and deletes are refused during an import, so an import's apply finds rows where it
        // left them.
        if (importing_)
            return;
        edit(
            false, QStringLiteral("Mover a pregunta"), [&] { return questions_->MoveQuestion(from, to); },
            [from, to](const TQuestionIds& ids) { return Moved(ids, from, to); });
        // The list was rebuilt by the edit, so the moved question is selected again at its
        // destination.
        list_->setCurrentRow(to);
    });
    connect(list_, &TQuestionList::deleteAsked, this, [this](const QList<int>& rows) {
        if (importing_)
            return;
        // The current row is read before the edit, which rebuilds the list.
        const int current = list_->currentRow();
        const std::vector<int> gone(rows.begin(), rows.end());
        edit(
            false, QStringLiteral("Eliminar preguntas"), [&] { return questions_->RemoveQuestions(gone); },
            [gone](const TQuestionIds& ids) { return WithoutRows(ids, gone); });
        // Kept in range: with 5 rows, row 4 current and rows 3 and 4 deleted, 3 rows remain and
        // row min(4, 2) = 2 becomes current; deleting every row gives -1, no row.
        list_->setCurrentRow(std::min(current, list_->count() - 1));
    });

    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Engadir preguntas…"), page);
    add->setObjectName(QStringLiteral("engadir"));
    row->addWidget(add);
    questionsNote_ = new QLabel(page);
    questionsNote_->setObjectName(QStringLiteral("notapreguntas"));
    row->addWidget(questionsNote_, 1);
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, [this] {
        if (importing_)
            return;
        const QStringList files = choose(pictureFilter(), true);
        if (!files.isEmpty())
            addPictures(list_->count(), files);
    });
    return page;
}

QWidget* TEditorWindow::createBoardTab()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("taboleiro"));
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Four slots to a row: slot i goes to row i / 4, column i % 4, so slot 5 lands in row 1,
    // column 1.
    for (int i = 0; i < kBoardSlots; ++i) {
        const auto slot = static_cast<TBoardSlot>(i);
        slots_[i] = new TMediaSlot(QString::fromUtf8(BoardSlotLabel(slot)), thumbnails_, page);
        slots_[i]->setObjectName(QString::fromLatin1(BoardSlotElement(slot)));
        grid->addWidget(slots_[i], i / 4, i % 4);
        connect(slots_[i], &TMediaSlot::chooseAsked, this, [this, slot] { chooseBoardSlot(slot); });
        connect(slots_[i], &TMediaSlot::fileDropped, this,
                [this, slot](const QString& file) { dropOnBoardSlot(slot, file); });
    }
    scroll->setWidget(page);
    return scroll;
}

void TEditorWindow::createShortcuts()
{
    // Each shortcut belongs to this window, so it works while any of its widgets has focus.
    auto add = [this](QKeySequence keys, auto slot) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    // An import applies its edit to the document as it then stands: undo waits for it, and
    // a save would miss what is coming in.
    add(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
        if (!importing_)
            undo_->undo();
    });
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] {
        if (!importing_)
            undo_->redo();
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (!importing_)
            Save();
    });
    // Closing is never blocked here: closeEvent itself defers it during an import.
    add(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
}

bool TEditorWindow::Open(const QString& path)
{
    TXMLRead read;
    TDiskStamp stamp;
    // The disk stamp is kept with the document so that Save can tell whether the file changed on
    // disk since.
    std::optional<std::string> bytes = ReadXMLBytes(path.toStdString(), read, &stamp);
    if (!bytes) {
        showRefusal(path, read);
        return false;
    }
    auto questions = TQuestionsDocument::Open(*bytes, read);
    if (questions) {
        questions_ = std::move(questions);
        questions_->File().SetDiskStamp(stamp);
        questionsPath_ = path;
        questionsOnDisk_ = true;
    } else if (read.outcome == TXMLPickOutcome::WrongRoot) {
        // The read is reset so that the board's own outcome, not the questions' WrongRoot, is what
        // a refusal reports.
        read = TXMLRead{};
        auto board = TBoardDocument::Open(std::move(*bytes), read);
        if (!board) {
            showRefusal(path, read);
            return false;
        }
        board_ = std::move(board);
        board_->File().SetDiskStamp(stamp);
        boardPath_ = path;
        boardOnDisk_ = true;
    } else {
        showRefusal(path, read);
        return false;
    }
    // Moving out of an optional leaves it holding a value, so `questions` still tells which branch
    // ran: empty only when the board was opened.
    const bool board = !questions;
    tabs_->setTabEnabled(0, questions_.has_value());
    tabs_->setTabEnabled(1, board_.has_value());
    tabs_->setCurrentIndex(board ? 1 : 0);
    // Earlier commands refer to the document that was open before.
    undo_->clear();
    // One new identity per question, as no earlier identity refers to this document.
    questionIds_ = identities_.Fresh(questions_ ? questions_->Model().questions.size() : 0);
    refresh();
    // Offered after the model, list and identities are in place, since an accepted copy is pushed
    // as an undoable edit.
    offerRecovery(path, board);
    updateTitle();
    return true;
}

bool TEditorWindow::NewGame(const QString& folderPath)
{
    // Said now, not at the first import or save, when the author has work to lose.
    if (const QString fault = GameFolderFault(folderPath); !fault.isEmpty()) {
        dialogs_.ShowMessage(this, QStringLiteral("Editor"),
                             QStringLiteral("Non se pode facer un xogo novo aquí.\n\n") + fault + QLatin1Char('.'),
                             TMessageIcon::Warning);
        return false;
    }
    const QDir dir(folderPath);
    const QString questions = dir.filePath(QStringLiteral("preguntas.xml"));
    const QString board = dir.filePath(QStringLiteral("taboleiro.xml"));
    const bool questionsThere = QFileInfo::exists(questions);
    if (questionsThere) {
        if (!Open(questions))
            return false;
    } else {
        TQuestions model;
        // The game is named after its folder; a folder path with no name part, such as a root,
        // falls back to "xogo".
        model.name = QDir(folderPath).dirName().toStdString();
        if (model.name.empty())
            model.name = "xogo";
        questions_ = TQuestionsDocument::New(model);
        questionsPath_ = questions;
        questionsOnDisk_ = false;
    }
    if (QFileInfo::exists(board)) {
        TXMLRead read;
        TDiskStamp stamp;
        std::optional<std::string> bytes = ReadXMLBytes(board.toStdString(), read, &stamp);
        auto opened = bytes ? TBoardDocument::Open(std::move(*bytes), read) : std::nullopt;
        if (!opened) {
            showRefusal(board, read);
            return false;
        }
        board_ = std::move(opened);
        board_->File().SetDiskStamp(stamp);
        boardOnDisk_ = true;
    } else {
        // No board file yet: an empty board, written at the first save to the path set below.
        board_ = TBoardDocument::New(TBoard{});
        boardOnDisk_ = false;
    }
    // Set in both branches, so a save writes the board beside the questions whether or not it
    // existed.
    boardPath_ = board;
    tabs_->setTabEnabled(0, true);
    tabs_->setTabEnabled(1, true);
    tabs_->setCurrentIndex(0);
    undo_->clear();
    // Identities for the questions as they now stand, whether opened or new.
    questionIds_ = identities_.Fresh(questions_->Model().questions.size());
    refresh();
    // A game never saved has its copy too: a killed editor's new game is offered back.
    // An opened questions file was offered its own by Open.
    if (!questionsThere)
        offerRecovery(questions, false);
    offerRecovery(board, true);
    updateTitle();
    return true;
}

// The reason is chosen in order: wrong root, a file that cannot be read, UTF-16, too large, and
// otherwise a syntax error with its line when the reader knows it.
void TEditorWindow::showRefusal(const QString& path, const TXMLRead& read)
{
    QString text = QStringLiteral("Non se pode abrir «") + QDir::toNativeSeparators(path) + QStringLiteral("».\n\n");
    if (read.outcome == TXMLPickOutcome::WrongRoot) {
        text += QStringLiteral("Non é un arquivo de preguntas (xogo) nin un do taboleiro (config).");
    } else if (read.fileError) {
        // The reader's own error is the system's English; the window says why in Galician.
        TExaminedFile file(path.toStdString());
        // The file is examined anew to get a system error that can be worded in Galician; a path
        // that is, for example, a folder gives the "not a file" wording.
        text += QStringLiteral("Non se pode ler o arquivo");
        if (file.Error() != 0)
            text += QStringLiteral(": ") + GalicianReason(ReasonFromError(file.Error()));
        else if (file.Kind() != TFileKind::Regular)
            text += QStringLiteral(": non é un arquivo");
        text += QLatin1Char('.');
    } else if (read.trouble == TXMLRead::TTrouble::Utf16) {
        text += QStringLiteral("Está en UTF-16: gárdeo como UTF-8.");
    } else if (read.trouble == TXMLRead::TTrouble::TooLarge) {
        // The byte limit shifted right by 20 gives whole megabytes: a limit of 16 MiB shows 16.
        text += QStringLiteral("É demasiado grande: máis de %1 MB.").arg(TXMLDoc::MaxFileBytes >> 20);
    } else {
        text += read.line > 0 ? QStringLiteral("O arquivo ten un erro na liña %1.").arg(read.line)
                              : QStringLiteral("O arquivo ten un erro.");
        const TReaderHelp help = ReaderHelp(read);
        if (!help.galician.empty())
            text += QStringLiteral("\n\n") + fromUtf8(help.galician);
    }
    dialogs_.ShowMessage(this, QStringLiteral("Editor"), text, TMessageIcon::Warning);
}

// An edit that changes nothing is never pushed, so it makes no undo step and leaves the title's
// mark alone.
void TEditorWindow::push(bool board, TEdit edit, const QString& text, TReshape reshape)
{
    if (edit.Empty())
        return;
    undo_->push(new TEditCommand(*this, board, std::move(edit), text, std::move(reshape)));
}

// Same question count, same identities: with 5 questions before and 5 after, an edit like a
// picture change keeps every question's identity; any other count gives fresh ones, as no mapping
// is known.
TQuestionIds TEditorWindow::keptQuestions(const TQuestionIds& before)
{
    const std::size_t count = questions_ ? questions_->Model().questions.size() : 0;
    return before.size() == count ? before : identities_.Fresh(count);
}

// Out of range, as with -1 for no current row, gives 0.
TQuestionId TEditorWindow::questionAt(int row) const
{
    return row >= 0 && row < static_cast<int>(questionIds_.size()) ? questionIds_[row] : 0;
}

template <class F>
void TEditorWindow::edit(bool board, const QString& text, F make, TReshape reshape)
{
    // An edit for a document that is not open does nothing.
    if (board ? !board_ : !questions_)
        return;
    try {
        // `make` builds the edit and may throw; the push, which runs the first redo, sits in the
        // same try, so a refused edit only shows the message.
        push(board, make(), text, std::move(reshape));
    } catch (const std::exception& error) {
        // A name the file cannot hold, or bytes the reader would refuse: nothing changes.
        dialogs_.ShowMessage(this, QStringLiteral("Editor"),
                             QStringLiteral("Non se pode facer o cambio: ") + QString::fromLocal8Bit(error.what()),
                             TMessageIcon::Warning);
    }
}

// Every apply and undo rebuilds the widgets from the model, so the view never holds stale rows.
void TEditorWindow::applyEdit(bool board, const TEdit& edit, bool redo)
{
    if (board)
        redo ? board_->Apply(edit) : board_->Undo(edit);
    else
        redo ? questions_->Apply(edit) : questions_->Undo(edit);
    refresh();
}

// A document never written counts as unsaved even with no edit, so a new game is marked and
// offered for saving.
bool TEditorWindow::Unsaved() const
{
    return (questions_ && (!questionsOnDisk_ || questions_->File().Unsaved())) ||
           (board_ && (!boardOnDisk_ || board_->File().Unsaved()));
}

void TEditorWindow::updateTitle()
{
    // The questions file names the window when there is one, else the board's; "[*]" is where Qt
    // shows the modified mark.
    const QString file = QFileInfo(questions_ ? questionsPath_ : boardPath_).fileName();
    setWindowTitle((file.isEmpty() ? QStringLiteral("Editor") : file) + QStringLiteral("[*] — Editor de Quelvor"));
    setWindowModified(Unsaved());
    // Started only when idle: restarting at every edit would put the copy off for as long as the
    // author kept editing.
    if (Unsaved() && !recovery_->isActive())
        recovery_->start();
    else if (!Unsaved())
        recovery_->stop();
}

QString TEditorWindow::folder() const
{
    // Media names are relative to this folder, the questions file's when open, else the board's.
    return QFileInfo(questions_ ? questionsPath_ : boardPath_).absolutePath();
}

// An empty name gives an empty path, which the slots take as no file.
QString TEditorWindow::mediaPath(const std::string& name) const
{
    return name.empty() ? QString() : QDir(folder()).filePath(fromUtf8(name));
}

void TEditorWindow::refresh()
{
    // The flag lets nameEdited ignore the name field while the widgets are being refilled from the
    // model.
    refreshing_ = true;
    refreshQuestions();
    refreshBoard();
    refreshing_ = false;
    updateTitle();
}

void TEditorWindow::refreshQuestions()
{
    if (!questions_)
        return;
    const TQuestions& model = questions_->Model();
    const QString name = fromUtf8(model.name);
    // The text is set only when it differs, leaving the cursor alone while the model still agrees
    // with it.
    if (name_->text() != name)
        name_->setText(name);
    for (int i = 0; i < 3; ++i) {
        sounds_[i]->Show(fromUtf8(model.sounds[i]), mediaPath(model.sounds[i]));
        showSoundSpeed(sounds_[i], model.sounds[i]);
    }
    // The list is rebuilt whole, so the current row is read first and restored, kept in range,
    // afterwards.
    const int current = list_->currentRow();
    list_->clear();
    int number = 0;
    for (const TQuestion& q : model.questions) {
        ++number;
        // For example "3. gato.jpg", then on a second line the question's sound or "(ningún)".
        QString text = QStringLiteral("%1. %2").arg(number).arg(fromUtf8(q.picture));
        text += QStringLiteral("\n    Son: ") + (q.sound.empty() ? QStringLiteral("(ningún)") : fromUtf8(q.sound));
        if (!q.answers[0].empty() || !q.answers[1].empty())
            text += QStringLiteral(" · acerto: %1 · erro: %2")
                        .arg(q.answers[0].empty() ? QStringLiteral("—") : fromUtf8(q.answers[0]))
                        .arg(q.answers[1].empty() ? QStringLiteral("—") : fromUtf8(q.answers[1]));
        auto* item = new QListWidgetItem(text, list_);
        const QString path = mediaPath(q.picture);
        item->setData(TQuestionList::PictureNameRole, fromUtf8(q.picture));
        item->setData(TQuestionList::PicturePathRole, path);
        // The name it got beside the one the author gave it: "foto 1.jpg" is "Foto 1.JPG".
        QString tip = QDir::toNativeSeparators(path);
        const auto from = broughtFrom_.constFind(fromUtf8(q.picture));
        if (from != broughtFrom_.cend())
            tip += QStringLiteral("\nCopia de «") + QDir::toNativeSeparators(*from) + QStringLiteral("»");
        const QString state = pictureState(folder(), q.picture);
        if (!state.isEmpty()) {
            // The state goes in parentheses after the row text, its first letter lowered to read
            // as part of the line.
            item->setText(text + QStringLiteral("  (") + state.left(1).toLower() + state.mid(1) + QLatin1Char(')'));
            tip += QLatin1Char('\n') + state;
        }
        item->setToolTip(tip);
    }
    if (current >= 0 && list_->count() > 0)
        list_->setCurrentRow(std::min(current, list_->count() - 1));
    // Thumbnails come in from workers, the visible rows' first.
    list_->ShowThumbnails();
    // The count shown beside the add button follows the model.
    questionsNote_->setText(QStringLiteral("%1 preguntas").arg(model.questions.size()));
    refreshQuestionSounds();
}

void TEditorWindow::refreshBoard()
{
    if (!board_)
        return;
    for (int i = 0; i < kBoardSlots; ++i) {
        // Each slot shows the picture the board names and, beside it, any problem the check finds
        // with it.
        slots_[i]->Show(fromUtf8(board_->Model()[i]), mediaPath(board_->Model()[i]));
        slots_[i]->ShowState(pictureState(folder(), board_->Model()[i]));
    }
}

bool TEditorWindow::startImport(std::vector<TImportJob> jobs,
                                std::function<void(const std::vector<std::string>&)> apply)
{
    // A second import while one runs, or an empty batch, is refused and returns false; the caller
    // is then not told again.
    if (importing_ || jobs.empty())
        return false;
    // Drops and the add button are shut before the deferred start, so nothing else begins an
    // import in between.
    setImporting(true);
    // After the event that asked: a file manager waits on its drop until the drop event ends.
    QTimer::singleShot(0, this, [this, jobs = std::move(jobs), apply = std::move(apply)] { runImport(jobs, apply); });
    return true;
}

void TEditorWindow::setImporting(bool importing)
{
    // Every list and slot that takes files stops taking them while an import runs.
    importing_ = importing;
    list_->SetTakingDrops(!importing);
    for (TMediaSlot* slot : sounds_)
        slot->SetTakingFiles(!importing);
    for (TMediaSlot* slot : questionSounds_)
        slot->SetTakingFiles(!importing);
    for (TMediaSlot* slot : slots_)
        slot->SetTakingFiles(!importing);
    // The add button is found by its object name, set where it was made.
    findChild<QPushButton*>(QStringLiteral("engadir"))->setEnabled(!importing);
}

void TEditorWindow::runImport(const std::vector<TImportJob>& jobs,
                              const std::function<void(const std::vector<std::string>&)>& apply)
{
    namespace fs = std::filesystem;
    // Runs on every way out, cancel and failure included; importing_ is cleared before close is
    // called, so closeEvent then takes its usual path.
    const auto finished = qScopeGuard([this] {
        setImporting(false);
        emit importFinished();
        if (closeAsked_) {
            // Cleared before closing, so a close the author cancels in the save question does not
            // come back at the next import.
            closeAsked_ = false;
            close();
        }
    });
    const std::string xmlFolder = folder().toStdString();
    // A missing media folder gives an error code and an empty listing here, not an exception, so
    // every file found later counts as the batch's own.
    const fs::path media = fs::path(xmlFolder) / "media";
    // What was there before the batch stays whatever happens: a cancel takes away only the
    // files the batch itself wrote.
    std::set<std::string> before;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(media, error))
        before.insert(entry.path().filename().string());

    // One result per job, written by the worker at its index; `done` counts finished jobs, so 1 of
    // 3 shows a third of the bar.
    std::vector<TImported> results(jobs.size());
    std::atomic<std::size_t> done{0};
    std::atomic<bool> cancel{false};
    QString failure;
    try {
        RunInBackground(
            dialogs_, this, QStringLiteral("Editor"),
            jobs.size() == 1 ? QStringLiteral("Traendo o arquivo ao xogo…") : QStringLiteral("Traendo os arquivos ao xogo…"),
            [&] {
                // The cancel is looked at between files: the file being brought in when it comes
                // is finished first, then removed with the rest.
                for (std::size_t i = 0; i < jobs.size() && !cancel; ++i) {
                    results[i] =
                        importer_.Import(jobs[i].file.toStdString(), xmlFolder, jobs[i].wanted, jobs[i].background);
                    ++done;
                }
            },
            [&] { return static_cast<double>(done.load()) / static_cast<double>(jobs.size()); }, cancel,
            [this] { return closeAsked_; });
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
        // A failure counts as a cancel too, so nothing of the batch is kept.
        cancel = true;
    }
    if (cancel) {
        for (const TImported& imported : results) {
            if (!imported.ok)
                continue;
            // Only the file name is compared, as the listing of the media folder was taken by file
            // name.
            const std::string name = fs::path(imported.name).filename().string();
            // A file that was there before the batch is never removed, even if the batch names it.
            if (!before.count(name))
                fs::remove(media / name, error);
        }
        if (!failure.isEmpty())
            dialogs_.ShowMessage(this, QStringLiteral("Editor"),
                                 QStringLiteral("Non se puideron traer os arquivos: ") + failure, TMessageIcon::Warning);
        return;
    }
    std::vector<std::string> names;
    QStringList refusals;
    for (std::size_t i = 0; i < results.size(); ++i) {
        TImported& imported = results[i];
        if (imported.ok) {
            // Kept so the question's tooltip can say which file the game's copy came from.
            broughtFrom_.insert(QString::fromStdString(imported.name), jobs[i].file);
            names.push_back(std::move(imported.name));
        } else {
            refusals.push_back(imported.refusal);
        }
    }
    // Refusals are shown together, a blank line between them, and the files that were brought in
    // are still used.
    if (!refusals.isEmpty())
        dialogs_.ShowMessage(this, QStringLiteral("Editor"), refusals.join(QStringLiteral("\n\n")), TMessageIcon::Warning);
    if (!names.empty())
        apply(names);
}

void TEditorWindow::addPictures(int at, const QStringList& files)
{
    if (!questions_)
        return;
    std::vector<TImportJob> jobs;
    for (const QString& file : files)
        jobs.push_back({file, TWanted::Picture});
    // One undoable edit for the whole batch, where it was dropped.
    startImport(std::move(jobs), [this, at](const std::vector<std::string>& names) {
        // Clamped when applied: an `at` of 7 with 5 questions inserts at 5.
        const int where = std::clamp(at, 0, static_cast<int>(questions_->Model().questions.size()));
        edit(
            false, QStringLiteral("Engadir preguntas"), [&] { return questions_->AddQuestions(where, names); },
            [this, where, count = names.size()](const TQuestionIds& ids) {
                // The new questions get new identities at `where`; the others keep theirs.
                return identities_.Inserted(ids, where, count);
            });
    });
}

void TEditorWindow::replacePicture(int row, const QString& file)
{
    // The row is kept as asked, since rows cannot be moved or deleted while the import runs; it is
    // still checked against the count.
    startImport({{file, TWanted::Picture}}, [this, row](const std::vector<std::string>& names) {
        if (row < static_cast<int>(questions_->Model().questions.size()))
            edit(false, QStringLiteral("Cambiar a imaxe"), [&] { return questions_->SetPicture(row, names.front()); });
    });
}

QWidget* TEditorWindow::createQuestionSounds(QWidget* parent)
{
    questionSoundsBox_ = new QGroupBox(QStringLiteral("Sons da pregunta"), parent);
    questionSoundsBox_->setObjectName(QStringLiteral("sonspregunta"));
    auto* column = new QVBoxLayout(questionSoundsBox_);
    static const char* const labels[] = {"Son da pregunta", "Son de acerto", "Son de erro"};
    // With the row, these give base names such as "pregunta 3 mal" for the wrong-answer sound of
    // the third question.
    static const char* const suffixes[] = {"", " ben", " mal"};
    for (int i = 0; i < 3; ++i) {
        questionSounds_[i] = new TSoundSlot(QString::fromUtf8(labels[i]), *player_,
                                            [this] { return microphone_->Chosen(); }, questionSoundsBox_);
        questionSounds_[i]->setObjectName(QStringLiteral("sonpregunta%1").arg(i));
        column->addWidget(questionSounds_[i]);
        wireSoundSlot(
            questionSounds_[i], QString::fromUtf8(labels[i]), true,
            [i](int row) { return QStringLiteral("pregunta %1").arg(row + 1) + QLatin1String(suffixes[i]); },
            [this, i](int row, const std::string& name) {
                // Slot 0 is the question's own sound; slots 1 and 2 are the answer sounds, their
                // index less one cast to TAnswerSound.
                return i == 0 ? questions_->SetQuestionSound(row, name)
                              : questions_->SetAnswerSound(row, static_cast<TAnswerSound>(i - 1), name);
            });
    }
    column->addStretch();
    return questionSoundsBox_;
}

void TEditorWindow::wireSoundSlot(TSoundSlot* slot, const QString& text, bool ofQuestion,
                                  std::function<QString(int)> baseName, std::function<TEdit(int, const std::string&)> set)
{
    // The row of the question `id` now (-1 for a game's sound); none once it is gone.
    auto landing = [this, ofQuestion](TQuestionId id) -> std::optional<int> {
        // A game's sound has no question, and -1 says so to `set`, which ignores the row.
        if (!ofQuestion)
            return -1;
        const int row = RowOf(questionIds_, id);
        return row < 0 ? std::nullopt : std::optional<int>(row);
    };
    auto bringIn = [this, slot, text, ofQuestion, set, landing](const QString& file) {
        // The question's identity, not its row, is kept, so the sound lands on that question
        // wherever it stands when the import ends.
        const TQuestionId id = ofQuestion ? questionAt(list_->currentRow()) : 0;
        auto apply = [this, slot, text, ofQuestion, set, landing, id](const std::vector<std::string>& names) {
            const std::optional<int> row = landing(id);
            if (!row) {
                slot->Say(QStringLiteral("A pregunta para a que se trouxo o son xa non está: non se lle puxo."));
                return;
            }
            // The row is selected so that the slot, which shows the current question, shows what
            // was set.
            if (ofQuestion)
                list_->setCurrentRow(*row);
            slot->Say({});
            edit(false, text, [&] { return set(*row, names.front()); });
        };
        startImport({{file, TWanted::Sound}}, std::move(apply));
    };
    connect(slot, &TMediaSlot::chooseAsked, this, [this, bringIn] {
        if (importing_)
            return;
        // A sound's dialog takes one file; the first of what came back is used.
        const QStringList files = choose(SoundFileFilter(), false);
        if (!files.isEmpty())
            bringIn(files.front());
    });
    connect(slot, &TMediaSlot::fileDropped, this, bringIn);
    // The sound named is brought in anew, as a file chosen is: ImportSound writes it at the
    // engine's rate beside the original, which stays as it is for the undo to name again.
    connect(slot, &TSoundSlot::convertAsked, this, [this, slot, bringIn] {
        // A slot with no file has nothing to convert.
        if (!importing_ && !slot->Path().isEmpty())
            bringIn(slot->Path());
    });
    connect(slot, &TSoundSlot::recordingChanged, this, [this, slot, ofQuestion](bool recording) {
        if (recording)
            recordingFor_ = ofQuestion ? questionAt(list_->currentRow()) : 0;
        setRecording(slot, recording);
    });
    connect(slot, &TSoundSlot::recorded, this, [this, slot, text, baseName, set, landing](const TPCM& pcm) {
        if (!questions_)
            return;
        const std::optional<int> row = landing(recordingFor_);
        if (!row) {
            slot->Say(QStringLiteral("A pregunta para a que se gravou xa non está: a gravación non se gardou."));
            return;
        }
        // The recording is written into the game's folder under the base name of the row it lands
        // on; the edit follows only when the file was kept.
        TKeptSound kept = KeepRecordingInGame(pcm, folder(), baseName(*row));
        if (kept.ok)
            edit(false, text, [&] { return set(*row, kept.name); });
        // The slot shows the current question, which may be another one now.
        if (kept.ok && *row >= 0 && *row != list_->currentRow())
            kept.said += QStringLiteral(" É o son da pregunta %1.").arg(*row + 1);
        slot->Say(kept.said);
    });
}

void TEditorWindow::setRecording(TSoundSlot* slot, bool recording)
{
    // Only one slot records at a time: every other slot's record button is disabled until it
    // stops.
    recordingSlot_ = recording ? slot : nullptr;
    for (auto* group : {&sounds_, &questionSounds_})
        for (TSoundSlot* other : *group)
            if (other != slot)
                other->RecordButton()->setEnabled(!recording);
    refreshQuestionSounds();
}

void TEditorWindow::showSoundSpeed(TSoundSlot* slot, const std::string& name)
{
    std::vector<int> rates;
    if (!name.empty()) {
        // The check's own rule, applied as quelvor-cli check and the window's state apply it:
        // the entry is the name behind its XML file's folder.
        const std::string xmlFolder = folder().toStdString() + '/';
        const std::string entry = xmlFolder + name;
        TExaminedFile file(entry);
        rates = CheckMediaEntry(entry, xmlFolder, false, true, file).wrongRates;
    }
    slot->ShowWrongSpeed(rates.empty() ? QString() : WrongSpeedInEditor(rates));
}

void TEditorWindow::refreshQuestionSounds()
{
    const int row = list_->currentRow();
    const bool question = questions_ && row >= 0 && row < static_cast<int>(questions_->Model().questions.size());
    // A recording for a question gone is still stopped by its own slot.
    const bool recordingHere =
        std::find(questionSounds_.begin(), questionSounds_.end(), recordingSlot_) != questionSounds_.end();
    questionSoundsBox_->setEnabled(question || recordingHere);
    questionSoundsBox_->setTitle(question ? QStringLiteral("Sons da pregunta %1").arg(row + 1)
                                          : QStringLiteral("Sons da pregunta"));
    const TQuestion none;
    // With no question selected, an empty question gives the slots empty names.
    const TQuestion& q = question ? questions_->Model().questions[row] : none;
    const std::string* names[] = {&q.sound, &q.answers[0], &q.answers[1]};
    for (int i = 0; i < 3; ++i) {
        TSoundSlot* slot = questionSounds_[i];
        slot->setEnabled(question || slot == recordingSlot_);
        // A slot's message stays only while it still shows the sound the message was about.
        if (!slot->Recording() && slot->Name() != fromUtf8(*names[i]))
            slot->Say({});
        slot->Show(fromUtf8(*names[i]), mediaPath(*names[i]));
        showSoundSpeed(slot, *names[i]);
    }
}

QStringList TEditorWindow::choose(const QString& filter, bool many)
{
    // No name in it: the file last chosen may be of another kind (a photo in a sound's dialog).
    TOpenDialog dialog{filter, QString(), lastFolder_.isEmpty() ? folder() : lastFolder_};
    QStringList files;
    if (many ? !dialogs_.ExecuteMany(dialog, files, this) : !dialogs_.Execute(dialog, this))
        return {};
    // The single-file dialog gives its choice in FileName, not in the list.
    if (!many)
        files = {dialog.FileName};
    lastFolder_ = QFileInfo(files.front()).absolutePath();
    return files;
}

void TEditorWindow::chooseBoardSlot(TBoardSlot slot)
{
    if (importing_)
        return;
    // A board slot takes one picture, brought in as a drop would be.
    const QStringList files = choose(pictureFilter(), false);
    if (!files.isEmpty())
        dropOnBoardSlot(slot, files.front());
}

void TEditorWindow::dropOnBoardSlot(TBoardSlot slot, const QString& file)
{
    auto apply = [this, slot](const std::vector<std::string>& names) {
        edit(true, QString::fromUtf8(BoardSlotLabel(slot)), [&] { return board_->SetSlot(slot, names.front()); });
    };
    // The job is marked as for the background slot only when that is the slot.
    startImport({{file, TWanted::Picture, slot == TBoardSlot::Background}}, std::move(apply));
}

void TEditorWindow::nameEdited()
{
    // Ignored while the widgets are refilled, and with no questions file open.
    if (refreshing_ || !questions_)
        return;
    const std::string name = name_->text().toStdString();
    // An unchanged name makes no undo step, as editingFinished also comes on a mere loss of focus.
    if (name == questions_->Model().name)
        return;
    edit(false, QStringLiteral("Nome do xogo"), [&] { return questions_->SetName(name); });
    // If the document refused or altered the name, the field goes back to the name the model
    // holds.
    if (questions_->Model().name != name)
        name_->setText(fromUtf8(questions_->Model().name));
}

bool TEditorWindow::Save()
{
    // Run first, so the push it may make is part of what is checked below.
    nameEdited(); // a name still being typed is part of what is saved
    struct TFile {
        TEditedXML* file;
        QString path;
        bool* onDisk;
    };
    std::vector<TFile> files;
    if (questions_)
        files.push_back({&questions_->File(), questionsPath_, &questionsOnDisk_});
    if (board_)
        files.push_back({&board_->File(), boardPath_, &boardOnDisk_});
    // Each file to be written looked at first: a cancel on the second leaves the first unwritten too.
    std::erase_if(files, [](const TFile& f) { return *f.onDisk && !f.file->Unsaved(); });
    for (const TFile& f : files) {
        // Every question is asked before anything is written; for each file that changed on disk
        // the wording says whether it appeared, vanished or changed.
        if (!f.file->ChangedOnDisk(f.path.toStdString()))
            continue;
        const QString name = QStringLiteral("«") + QFileInfo(f.path).fileName() + QStringLiteral("»");
        QString text;
        if (!*f.onDisk)
            text = QStringLiteral("Xa hai un ") + name + QStringLiteral(" no cartafol, feito despois de empezar o xogo. "
                                                                       "Se garda, substitúese por este.");
        else if (!QFileInfo::exists(f.path))
            text = name + QStringLiteral(" borrouse ou moveuse despois de abrilo. Se garda, vólvese crear.");
        else
            text = name + QStringLiteral(" cambiou no disco despois de abrilo. Se garda, pérdense eses cambios.");
        if (!dialogs_.AskToGoOn(this, QStringLiteral("Editor"), text, QStringLiteral("Gardar igualmente"))) {
            updateTitle();
            return false;
        }
    }
    // Written in order; a failure on the second leaves the first written and marked as on disk.
    for (TFile& f : files) {
        TFailureReason reason;
        if (!f.file->Save(f.path.toStdString(), reason)) {
            dialogs_.ShowMessage(this, QStringLiteral("Editor"),
                                 QStringLiteral("Non se puido gardar «") + QDir::toNativeSeparators(f.path) +
                                     QStringLiteral("»: ") + GalicianReason(reason),
                                 TMessageIcon::Critical);
            updateTitle();
            return false;
        }
        *f.onDisk = true;
    }
    // Only after every file is written are the recovery copies taken away.
    removeRecovery();
    updateTitle();
    // A document that is not open is reported with an empty path.
    emit saved(questions_ ? questionsPath_ : QString(), board_ ? boardPath_ : QString());
    return true;
}

void TEditorWindow::closeEvent(QCloseEvent* event)
{
    if (importing_) {
        // Nothing is asked yet: the import stops, and then the editor closes as it would have.
        closeAsked_ = true;
        event->ignore();
        return;
    }
    // A name still being typed counts as unsaved work.
    nameEdited();
    if (Unsaved()) {
        switch (dialogs_.AskToSave(this, QStringLiteral("Editor"),
                                   QStringLiteral("Hai cambios sen gardar. Queres gardalos antes de pechar?"))) {
        case TSaveAnswer::Save:
            if (!Save()) {
                event->ignore();
                return;
            }
            break;
        case TSaveAnswer::Discard:
            // Discarding also takes away the recovery copies, so the work is not offered back at
            // the next opening.
            removeRecovery();
            break;
        case TSaveAnswer::Cancel:
            event->ignore();
            return;
        }
    }
    // Stopped on every accepted close, so no copy is written after the author has decided.
    recovery_->stop();
    event->accept();
}

void TEditorWindow::writeRecovery()
{
    auto write = [](const TEditedXML& file, const QString& path) {
        // Only an unsaved file with a path gets a copy; the other document's copy, if any, is left
        // as it is.
        if (!file.Unsaved() || path.isEmpty())
            return;
        TFailureReason reason;
        bool created = false;
        // A copy that cannot be written is tried again at the next tick.
        WriteWholeFile(RecoveryPath(path).toStdString(), file.Bytes(), reason, created);
    };
    if (questions_)
        write(questions_->File(), questionsPath_);
    if (board_)
        write(board_->File(), boardPath_);
}

void TEditorWindow::removeRecovery()
{
    // Both documents' copies go, whether or not each was unsaved.
    for (const QString& path : {questionsPath_, boardPath_})
        if (!path.isEmpty())
            QFile::remove(RecoveryPath(path));
}

void TEditorWindow::offerRecovery(const QString& path, bool board)
{
    const QString copy = RecoveryPath(path);
    const QFileInfo copyInfo(copy), fileInfo(path);
    // No copy, or one older than the file, is not offered; a copy of a file never written is
    // offered whenever it exists.
    if (!copyInfo.exists() || (fileInfo.exists() && copyInfo.lastModified() < fileInfo.lastModified()))
        return;
    const std::optional<std::string> recovered = readBytes(copy);
    const std::string& bytes = board ? board_->Bytes() : questions_->Bytes();
    // A copy that cannot be read, or that matches the document already, is not offered.
    if (!recovered || *recovered == bytes)
        return;
    if (!dialogs_.AskYesNo(this, QStringLiteral("Editor"),
                           QStringLiteral("Hai unha copia de recuperación de «") + fileInfo.fileName() +
                               QStringLiteral("» máis nova có arquivo: o editor pechouse sen gardala. "
                                              "Queres recuperala?"))) {
        // Declining deletes the copy, so it is not offered again.
        QFile::remove(copy);
        return;
    }
    // The whole file replaced by the copy, as one change: unsaved until saved, and undoable.
    TEdit whole({TSplice{0, bytes, *recovered}});
    try {
        // Tried on a copy first: a copy the reader refuses must not reach the undo stack.
        if (board)
            TBoardDocument(*board_).Apply(whole);
        else
            TQuestionsDocument(*questions_).Apply(whole);
        // Pushed only after the trial apply succeeded; its first redo applies it to the real
        // document.
        push(board, std::move(whole), QStringLiteral("Recuperar"));
    } catch (const std::exception&) {
        dialogs_.ShowMessage(this, QStringLiteral("Editor"),
                             QStringLiteral("A copia de recuperación está danada e non se pode usar."),
                             TMessageIcon::Warning);
    }
}

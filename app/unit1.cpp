// The main window's implementation: its controls, their handlers and the long work they start.

#include "unit1.h"

#include <sys/stat.h>

#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "apptitle.h"
#include "backgroundrun.h"
#include "editorwindow.h"
#include "failurewording.h"
#include "gamefolder.h"
#include "icons.h"
#include "mediareport.h"
#include "pathrules.h"
#include "playerfiles.h"
#include "publish.h"
#include "publishreport.h"
#include "scans.h"
#include "successline.h"
#include "xmlfileread.h"

namespace {

constexpr TColor rgb(unsigned r, unsigned g, unsigned b) { return RGBColour(r, g, b); }

// The presets of `cores`, in the order the dialog offers them.
constexpr std::array<TColor, ColourPresetCount> presetColours{
    rgb(0x00, 0x00, 0x00), // black
    rgb(0x80, 0x00, 0x00), // maroon
    rgb(0x00, 0x80, 0x00), // green
    rgb(0x80, 0x80, 0x00), // olive
    rgb(0x00, 0x00, 0x80), // navy
    rgb(0x80, 0x00, 0x80), // purple
    rgb(0x00, 0x80, 0x80), // teal
    rgb(0x80, 0x80, 0x80), // grey
    rgb(0xC0, 0xC0, 0xC0), // silver
    rgb(0xFF, 0x00, 0x00), // red
    rgb(0x00, 0xFF, 0x00), // lime
    rgb(0xFF, 0xFF, 0x00), // yellow
    rgb(0x00, 0x00, 0xFF), // blue
    rgb(0xFF, 0x00, 0xFF), // fuchsia
    rgb(0x00, 0xFF, 0xFF), // aqua
    rgb(0xFF, 0xFF, 0xFF), // white
    rgb(0xC0, 0xDC, 0xC0), // money green
    rgb(0xA6, 0xCA, 0xF0), // sky blue
    rgb(0xFF, 0xFB, 0xF0), // cream
    rgb(0xA0, 0xA0, 0xA4), // medium grey
};

const QString xmlFilter = QStringLiteral("*.xml|*.xml;*.XML|*.*|*.*");
const QString engineFilter = QStringLiteral("*.swf|*.SWF;*.swf|*.*|*.*");

// Verdana where it is installed, the system's sans-serif where it is not.
QFont verdana(int pixels)
{
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

template <class W>
W* make(QWidget* parent, const char* name, QRect geometry)
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* l = make<QLabel>(parent, name, geometry);
    l->setText(text);
    l->setFont(verdana(16));
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, QRect geometry, bool readOnly)
{
    auto* e = make<QLineEdit>(parent, name, geometry);
    e->setFont(verdana(16));
    e->setReadOnly(readOnly);
    return e;
}

QToolButton* button(QWidget* parent, const char* name, QRect geometry)
{
    auto* b = make<QToolButton>(parent, name, geometry);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A picture without a caption: the tooltip and the accessible name say what it chooses, for
// the mouse pointer and for a screen reader.
void describe(QWidget* widget, const QString& what)
{
    widget->setToolTip(what);
    widget->setAccessibleName(what);
}

QToolButton* pickerButton(QWidget* parent, const char* name, int y, const QString& what)
{
    auto* b = button(parent, name, QRect(612, y, 32, 32));
    b->setIcon(FolderIcon());
    b->setIconSize(QSize(24, 24));
    describe(b, what);
    return b;
}


// A file's status when it was read: a save in place or a new file renamed over it changes it.
struct TFileSignature {
    dev_t device;
    ino_t inode;
    off_t size;
    std::int64_t modified;
    std::int64_t changed;
    bool operator==(const TFileSignature&) const = default;
};

std::optional<TFileSignature> signatureOf(const QString& path)
{
    struct stat st {};
    if (::stat(path.toStdString().c_str(), &st) != 0)
        return std::nullopt;
    return TFileSignature{st.st_dev, st.st_ino, st.st_size,
                          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                          static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Judging this many media files or fewer takes no time worth showing; more are judged on a
// thread of their own, the row saying so meanwhile.
constexpr int kCheckedAtOnce = 200;
// How long a file must stay unchanged before it is read again: an editor saves in steps.
constexpr int kSettleMilliseconds = 250;

// The right end of the rows' edits, where a state line ends.
constexpr int kRowRight = 604;
constexpr int kStateLeft = 300;

// "falta unha comiña" as a sentence of its own: "Falta unha comiña."
QString sentence(const QString& words)
{
    if (words.isEmpty())
        return words;
    return words.left(1).toUpper() + words.mid(1) + QLatin1Char('.');
}

QToolButton* stateLine(QWidget* parent, const char* name, int y)
{
    auto* b = make<QToolButton>(parent, name, QRect(kStateLeft, y, kRowRight - kStateLeft, 24));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(16, 16));
    b->setFont(verdana(12));
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor); // a click opens its files, as every button shows
    b->hide();
    return b;
}

// A state line in its row's label line: right-aligned, as wide as its text, ending where the
// row's edit ends; hidden when it has nothing to say.
void showStateLine(QToolButton* line, const TRowState& state, const QString& accessibleName)
{
    line->setText(state.text);
    line->setIcon(StateIcon(state.mark));
    const QString detail = sentence(state.detail);
    line->setAccessibleName(accessibleName);
    line->setAccessibleDescription(detail);
    const QString key = line->property("atallo").toString();
    line->setToolTip(detail.isEmpty() ? key : detail + QStringLiteral("\n\n") + key);
    const int width = std::min(line->sizeHint().width(), kRowRight - kStateLeft);
    line->setGeometry(kRowRight - width, line->y(), width, line->height());
    line->setVisible(!state.text.isEmpty());
}

} // namespace

// Judges an XML file on a thread of its own, for a file that names many media; stopped and
// waited for when a newer reading of the file, or the window's close, makes it useless.
class TBackgroundCheck {
public:
    TBackgroundCheck(std::string file, TXMLFileKind kind, TPathRules rules, std::function<void(TXMLFileCheck)> done)
        : thread_([this, file = std::move(file), kind, rules, done = std::move(done)] {
              TXMLFileCheck check = CheckXMLFile(file, kind, rules, &stop_);
              if (!stop_)
                  done(std::move(check));
          })
    {
    }
    ~TBackgroundCheck()
    {
        stop_ = true;
        thread_.join();
    }
    TBackgroundCheck(const TBackgroundCheck&) = delete;
    TBackgroundCheck& operator=(const TBackgroundCheck&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct TForm1::TXMLRow {
    TXMLRow(TXMLFileKind kind_, QLineEdit* edit_, QToolButton* state_, std::unique_ptr<TMediaList>* list_,
            std::string* folder_, void (TForm1::*scan_)(const TXMLNode&), QString what_)
        : kind(kind_), edit(edit_), state(state_), list(list_), folder(folder_), scan(scan_), what(std::move(what_))
    {
    }

    TXMLFileKind kind;
    QLineEdit* edit;
    QToolButton* state;
    std::unique_ptr<TMediaList>* list;
    std::string* folder;
    void (TForm1::*scan)(const TXMLNode&);
    QString what; // the row's file, as "Estado …" names it: "do arquivo coas preguntas"

    QString path; // as picked
    TXMLRead read;
    std::optional<TFileSignature> signature; // the file when it was read
    std::optional<TXMLFileCheck> check;
    unsigned generation = 0;
    std::unique_ptr<TBackgroundCheck> checking;
    QTimer* settle = nullptr;
};

TForm1::TForm1(TDialogs& dialogs, QString programDir, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), programDir_(std::move(programDir))
{
    cores.CustomColors = presetColours;
    createControls();
    FormCreate();
    createShortcuts();
}

// The preview server and the checks under way go with the window: their threads stop before
// the controls do.
TForm1::~TForm1()
{
    vistaprevia.Stop();
    filapreg.reset();
    filatab.reset();
}

void TForm1::createControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quelvor"));
    setWindowIcon(WindowIcon());
    resize(660, 455);
    // Smaller, the bottom rows would be cut off; larger, they stay where they are.
    setMinimumSize(660, 455);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    // The layout keeps the panel on all four sides of the window; inside it every control
    // stays where it was put.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);

    QWidget* p = Panel1;
    Bevel1 = make<QFrame>(p, "Bevel1", QRect(16, 10, 528, 56));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Label6 = make<QLabel>(p, "Label6", QRect(20, 14, 520, 48));
    Label6->setText(QStringLiteral("Crear \" Trunqa?\""));
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setFont(verdana(21));
    {
        QPalette palette = Label6->palette();
        palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
        Label6->setPalette(palette);
    }
    SpeedButton5 = button(p, "SpeedButton5", QRect(560, 6, 84, 62));
    SpeedButton5->setText(QStringLiteral("Axuda"));
    SpeedButton5->setIcon(HelpIcon());
    SpeedButton5->setIconSize(QSize(32, 32));
    SpeedButton5->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    Label1 = label(p, "Label1", QStringLiteral("Arquivo coas preguntas"), QRect(16, 74, kStateLeft - 20, 22));
    estadopreg = stateLine(p, "estadopreg", 72);
    Edit1 = edit(p, "Edit1", QRect(16, 98, 588, 30), true);
    SpeedButton2 = pickerButton(p, "SpeedButton2", 97, QStringLiteral("Escoller o arquivo coas preguntas"));

    Label2 = label(p, "Label2", QStringLiteral("Arquivo do taboleiro"), QRect(16, 134, kStateLeft - 20, 22));
    estadotab = stateLine(p, "estadotab", 132);
    Edit2 = edit(p, "Edit2", QRect(16, 158, 588, 30), true);
    SpeedButton3 = pickerButton(p, "SpeedButton3", 157, QStringLiteral("Escoller o arquivo do taboleiro"));

    Label3 = label(p, "Label3", QStringLiteral("Arquivo vetrolo.swf"), QRect(16, 194, kStateLeft - 20, 22));
    estadomotor = stateLine(p, "estadomotor", 192);
    Edit3 = edit(p, "Edit3", QRect(16, 218, 588, 30), true);
    Edit3->setText(QString::fromUtf8(EngineFileName));
    SpeedButton4 = pickerButton(p, "SpeedButton4", 217, QStringLiteral("Escoller o motor do xogo, vetrolo.swf"));

    Label4 = label(p, "Label4", QStringLiteral("Nome do xogo"), QRect(16, 254, 300, 22));
    Edit4 = edit(p, "Edit4", QRect(16, 278, 300, 30), false);
    Label7 = label(p, "Label7", QStringLiteral("Cor de fondo"), QRect(340, 254, 200, 22));
    corfondo = make<TColourPanel>(p, "corfondo", QRect(340, 278, 140, 30));
    describe(corfondo, QStringLiteral("Escoller a cor de fondo"));

    Label5 = label(p, "Label5", QStringLiteral("Cartafol de destino"), QRect(16, 314, 500, 22));
    Edit5 = edit(p, "Edit5", QRect(16, 338, 588, 30), true);
    SpeedButton6 = pickerButton(p, "SpeedButton6", 337, QStringLiteral("Escoller o cartafol de destino"));

    // Read by "Crear xogo" alone, like the edits; clicked, never tabbed to, like the buttons.
    CheckBox1 = make<QCheckBox>(p, "CheckBox1", QRect(16, 373, 420, 22));
    CheckBox1->setText(QStringLiteral("Incluír reprodutor para navegadores actuais"));
    CheckBox1->setFont(verdana(13));
    CheckBox1->setCursor(Qt::PointingHandCursor);
    CheckBox1->setFocusPolicy(Qt::NoFocus);

    SpeedButton1 = button(p, "SpeedButton1", QRect(235, 398, 190, 38));
    SpeedButton1->setText(QStringLiteral("Crear xogo"));
    SpeedButton1->setFont(verdana(16));
    // What to do with a game once one is made, one above the other.
    SpeedButton8 = button(p, "SpeedButton8", QRect(454, 370, 190, 24));
    SpeedButton8->setText(QStringLiteral("Probar o xogo"));
    SpeedButton8->setFont(verdana(13));
    SpeedButton8->hide();
    SpeedButton7 = button(p, "SpeedButton7", QRect(454, 396, 190, 24));
    SpeedButton7->setText(QStringLiteral("Ver cartafol do xogo"));
    SpeedButton7->setFont(verdana(13));
    SpeedButton7->hide();
    SpeedButton9 = button(p, "SpeedButton9", QRect(454, 422, 190, 24));
    SpeedButton9->setText(QStringLiteral("Publicar…"));
    SpeedButton9->setFont(verdana(13));
    SpeedButton9->hide();

    // The editor's way in: a new game beside "Crear xogo", and each XML row's file above its picker.
    novoxogo = button(p, "novoxogo", QRect(16, 400, 190, 32));
    novoxogo->setText(QStringLiteral("Novo xogo…"));
    novoxogo->setFont(verdana(13));
    editarpreg = button(p, "editarpreg", QRect(606, 72, 50, 24));
    editarpreg->setText(QStringLiteral("Editar…"));
    editarpreg->setFont(verdana(10));
    editartab = button(p, "editartab", QRect(606, 132, 50, 24));
    editartab->setText(QStringLiteral("Editar…"));
    editartab->setFont(verdana(10));

    // What the last complete build or publish made, under "Crear xogo"; no box to close.
    estadoxogo = make<QLabel>(p, "estadoxogo", QRect(16, 436, 428, 18));
    estadoxogo->setFont(verdana(12));
    estadoxogo->setAlignment(Qt::AlignCenter);
    estadoxogo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    estadoxogo->hide();

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Edit5);

    wire(SpeedButton1, &TForm1::SpeedButton1Click);
    wire(SpeedButton2, &TForm1::SpeedButton2Click);
    wire(SpeedButton3, &TForm1::SpeedButton3Click);
    wire(SpeedButton4, &TForm1::SpeedButton4Click);
    wire(SpeedButton5, &TForm1::SpeedButton5Click);
    wire(SpeedButton6, &TForm1::SpeedButton6Click);
    wire(SpeedButton7, &TForm1::SpeedButton7Click);
    wire(SpeedButton8, &TForm1::SpeedButton8Click);
    wire(SpeedButton9, &TForm1::SpeedButton9Click);
    wire(novoxogo, &TForm1::novoxogoClick);
    wire(editarpreg, &TForm1::editarpregClick);
    wire(editartab, &TForm1::editartabClick);
    connect(corfondo, &TColourPanel::clicked, this, [this] { guarded([this] { corfondoClick(); }); });
}

void TForm1::createShortcuts()
{
    // The buttons take no focus, as the window has always had them; each has a key instead,
    // said in its tooltip, so that the whole window can be used without a mouse.
    struct TKey {
        QWidget* target;
        const char* keys;
        QString what;
    };
    const TKey keys[] = {
        {SpeedButton2, "Alt+P", QStringLiteral("Escoller o arquivo coas preguntas")},
        {SpeedButton3, "Alt+T", QStringLiteral("Escoller o arquivo do taboleiro")},
        {SpeedButton4, "Alt+M", QStringLiteral("Escoller o motor do xogo, vetrolo.swf")},
        {corfondo, "Alt+F", QStringLiteral("Escoller a cor de fondo")},
        {SpeedButton6, "Alt+D", QStringLiteral("Escoller o cartafol de destino")},
        {CheckBox1, "Alt+I", QStringLiteral("Incluír o reprodutor para navegadores actuais")},
        {SpeedButton1, "Alt+C", QStringLiteral("Crear o xogo no cartafol de destino")},
        {SpeedButton8, "Alt+R", QStringLiteral("Probar o xogo no navegador")},
        {SpeedButton7, "Alt+V", QStringLiteral("Ver o cartafol do xogo")},
        {SpeedButton9, "Alt+U", QStringLiteral("Publicar o xogo para a aula virtual ou un servidor web")},
        {SpeedButton5, "F1", QStringLiteral("Axuda")},
        {novoxogo, "Alt+N", QStringLiteral("Facer un xogo novo no editor")},
        {editarpreg, "Alt+E", QStringLiteral("Editar o arquivo coas preguntas")},
        {editartab, "Alt+B", QStringLiteral("Editar o arquivo do taboleiro")},
        {estadopreg, "Alt+1", QStringLiteral("Ver os arquivos que nomea o arquivo coas preguntas")},
        {estadotab, "Alt+2", QStringLiteral("Ver os arquivos que nomea o arquivo do taboleiro")},
    };
    for (const TKey& key : keys) {
        const QKeySequence sequence(QString::fromLatin1(key.keys));
        key.target->setToolTip(key.what + QStringLiteral(" (") + sequence.toString(QKeySequence::NativeText) +
                               QLatin1Char(')'));
        // A state line's tooltip says more when the file has a fault; the key stays in it.
        key.target->setProperty("atallo", key.target->toolTip());
        if (key.target->accessibleName().isEmpty())
            key.target->setAccessibleName(key.what);
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setObjectName(QStringLiteral("atallo ") + key.target->objectName());
        QWidget* target = key.target;
        connect(shortcut, &QShortcut::activated, this, [this, target] {
            if (target->isHidden() || !target->isEnabled())
                return;
            if (auto* b = qobject_cast<QAbstractButton*>(target))
                b->click();
            else if (target == corfondo)
                guarded([this] { corfondoClick(); });
        });
    }
    estadomotor->setToolTip(QStringLiteral("O motor do xogo"));
    estadomotor->setProperty("atallo", estadomotor->toolTip());
}

void TForm1::wire(QToolButton* b, void (TForm1::*handler)())
{
    connect(b, &QToolButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
}

void TForm1::guarded(const std::function<void()>& handler)
{
    // After FormClose the state is gone; an event still on its way finds nothing to do. While
    // long work runs, the window paints and takes typing, but starts nothing else.
    if (!docxml || busy_)
        return;
    try {
        handler();
    } catch (const std::exception& e) {
        try {
            showMessage(QStringLiteral("Produciuse un erro inesperado:\n") + UnexpectedErrorText(e), TMessageIcon::Critical);
        } catch (...) {
        }
    } catch (...) {
        try {
            showMessage(QStringLiteral("Produciuse un erro inesperado."), TMessageIcon::Critical);
        } catch (...) {
        }
    }
    // A close asked for during the work, which stopped it: now the window closes.
    if (closeAsked_ && !busy_)
        close();
}

void TForm1::showMessage(const QString& text, TMessageIcon icon)
{
    // The window was closed during the work, which stopped safely: it closes without a word.
    if (closeAsked_)
        return;
    dialogs_.ShowMessage(this, ApplicationTitle(), text, icon);
}

void TForm1::FormCreate()
{
    listapreg = std::make_unique<TMediaList>();
    listatab = std::make_unique<TMediaList>();
    docxml = std::make_unique<TXMLDoc>();
    barra = std::string(1, TPathRules::Native().separator);
    Edit4->setText(QStringLiteral("xogo.html"));

    filapreg = std::make_unique<TXMLRow>(TXMLFileKind::Questions, Edit1, estadopreg, &listapreg, &dirpreg,
                                         &TForm1::LoadItempreg, QStringLiteral("do arquivo coas preguntas"));
    filatab = std::make_unique<TXMLRow>(TXMLFileKind::Board, Edit2, estadotab, &listatab, &dirtab, &TForm1::LoadItemtab,
                                        QStringLiteral("do arquivo do taboleiro"));
    watcher_ = new QFileSystemWatcher(this);
    for (TXMLRow* row : {filapreg.get(), filatab.get()}) {
        row->settle = new QTimer(this);
        row->settle->setSingleShot(true);
        row->settle->setInterval(kSettleMilliseconds);
        connect(row->settle, &QTimer::timeout, this, [this, row] {
            if (busy_)
                row->settle->start(); // after the work under way: the edit is not lost
            else
                guarded([this, row] { fileChanged(*row); });
        });
        connect(row->state, &QToolButton::clicked, this, [this, row] { guarded([this, row] { showFilesOf(*row); }); });
    }
    // A save in place changes the file; a save by renaming a new file over it changes its
    // folder, and the watch on the old file ends: both are watched.
    const auto changed = [this](const QString& path) {
        for (TXMLRow* row : {filapreg.get(), filatab.get()}) {
            if (!row || row->path.isEmpty())
                continue;
            if (path == row->path || path == QFileInfo(row->path).absolutePath())
                row->settle->start();
        }
    };
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    checkEngine();
}

void TForm1::FormClose()
{
    vistaprevia.Stop();
    for (TXMLRow* row : {filapreg.get(), filatab.get()})
        if (row)
            row->settle->stop(); // an edit noticed just now is not read into a closed window
    filapreg.reset();
    filatab.reset();
    listapreg.reset();
    listatab.reset();
    docxml.reset();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        // Nothing is asked: the work under way stops safely, and then the window closes.
        closeAsked_ = true;
        event->ignore();
        return;
    }
    // The editor goes first, asking about its unsaved changes; kept open, so is the window.
    if (editor_ && !editor_->close()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TForm1::readXML(TXMLRow& row, bool picked)
{
    TMediaList& list = **row.list;
    list.Clear();
    row.signature = signatureOf(row.path);
    const std::string path = row.path.toStdString();
    row.read = TXMLRead{};
    row.read.outcome = TXMLPickOutcome::NotLoaded;
    try {
        *row.folder = ExtractFilePath(path);
        row.read = ReadXMLFile(*docxml, path, row.kind, [this, &row](TXMLFileKind, const TXMLNode& root) {
            (this->*row.scan)(root);
        });
    } catch (...) {
        row.read.outcome = TXMLPickOutcome::NotLoaded; // a scan that failed part way
    }

    checkFiles(row);
    watch(row);
    // Last, so that the row already says what is wrong while the message waits for an answer,
    // and an edit made meanwhile is followed.
    if (picked && row.read.outcome == TXMLPickOutcome::NotLoaded)
        showMessage(QStringLiteral("Erro no arquivo :") + row.path, TMessageIcon::None);
}

// What the file lacks, as check sees it, from its media as they are now; for many media, on
// a thread of its own.
void TForm1::checkFiles(TXMLRow& row)
{
    ++row.generation;
    row.checking.reset();
    row.check.reset();
    TPathRules rules = TPathRules::Native();
    rules.separator = barra.at(0);
    const std::string path = row.path.toStdString();
    if ((*row.list)->Count() <= kCheckedAtOnce) {
        row.check = CheckXMLFile(path, row.kind, rules);
    } else {
        const unsigned generation = row.generation;
        TXMLRow* at = &row;
        row.checking = std::make_unique<TBackgroundCheck>(path, row.kind, rules, [this, generation, at](TXMLFileCheck c) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, at, c = std::move(c)]() mutable {
                    // The row may be gone (the window closed) or read again since.
                    if ((at != filapreg.get() && at != filatab.get()) || at->generation != generation)
                        return;
                    at->check = std::move(c);
                    showState(*at);
                },
                Qt::QueuedConnection);
        });
    }
    showState(row);
}

void TForm1::watch(TXMLRow& row)
{
    const QFileInfo file(row.path);
    for (const QString& path : {file.absoluteFilePath(), file.absolutePath()})
        if (!watcher_->files().contains(path) && !watcher_->directories().contains(path) && QFileInfo::exists(path))
            watcher_->addPath(path);
}

void TForm1::fileChanged(TXMLRow& row)
{
    if (row.path.isEmpty())
        return;
    // Touched but the same (an editor that only opened it), or already read again.
    if (signatureOf(row.path) == row.signature && row.signature)
        return;
    readXML(row, false);
}

void TForm1::readChangedFiles()
{
    for (TXMLRow* row : {filapreg.get(), filatab.get()})
        if (!row->path.isEmpty() && (signatureOf(row->path) != row->signature || !row->signature))
            readXML(*row, false);
}

void TForm1::showState(TXMLRow& row)
{
    TRowState state;
    if (row.check)
        state = XMLRowState(*row.check, row.kind);
    else
        state = {QStringLiteral("Comprobando %1 arquivos…").arg((*row.list)->Count()), TStateMark::None};
    showStateLine(row.state, state, QStringLiteral("Estado ") + row.what + QStringLiteral(": ") + state.text);
}

void TForm1::showFilesOf(TXMLRow& row)
{
    // A medium deleted or added since the file was read shows as it is now.
    if (!row.path.isEmpty() && (*row.list)->Count() <= kCheckedAtOnce)
        checkFiles(row);
    if (!row.check)
        return;
    // A file that did not load, or is of the other kind, lists nothing: its state is the answer.
    if (row.check->read.outcome == TXMLPickOutcome::NotLoaded || row.check->read.outcome == TXMLPickOutcome::WrongRoot) {
        const TRowState state = XMLRowState(*row.check, row.kind);
        const QString detail = sentence(state.detail);
        showMessage(state.text + QStringLiteral(": ") + row.path +
                        (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail) +
                        QStringLiteral("\n\nNon se buscaron os arquivos que nomea. Corríxao e escóllao de novo, ou "
                                       "garde os cambios: Quelvor leo outra vez."),
                    TMessageIcon::Warning);
        return;
    }
    dialogs_.ShowGameFiles(this, QStringLiteral("Arquivos do xogo: ") + QFileInfo(row.path).fileName(),
                           GameFileRows(*row.check));
}

void TForm1::checkEngine()
{
    TGameInputs inputs;
    inputs.engine = Edit3->text().toStdString();
    inputs.programDir = programDir_.toStdString();
    const TRowState state = EngineState(GameNames(inputs).engineSource);
    showStateLine(estadomotor, state,
                  QStringLiteral("Estado do motor do xogo: ") + (state.text.isEmpty() ? QStringLiteral("correcto") : state.text));
}

void TForm1::SpeedButton2Click()
{
    abrexml.Filter = xmlFilter;
    if (!dialogs_.Execute(abrexml, this))
        return;
    filapreg->path = abrexml.FileName;
    Edit1->setText(abrexml.FileName);
    readXML(*filapreg, true);
}

void TForm1::SpeedButton3Click()
{
    abrexml.Filter = xmlFilter;
    if (!dialogs_.Execute(abrexml, this))
        return;
    filatab->path = abrexml.FileName;
    Edit2->setText(abrexml.FileName);
    readXML(*filatab, true);
}

TEditorWindow* TForm1::showEditor()
{
    // One editor at a time: a second would hold the same files apart from the first.
    if (editor_) {
        editor_->raise();
        editor_->activateWindow();
        return nullptr;
    }
    auto* editor = new TEditorWindow(dialogs_, importador, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &TEditorWindow::saved, this, [this](const QString& questions, const QString& board) {
        guarded([&] { takeEditedFiles(questions, board); });
    });
    editor_ = editor;
    return editor;
}

void TForm1::OpenInEditor(const QString& path)
{
    TEditorWindow* editor = showEditor();
    if (!editor)
        return;
    if (editor->Open(path))
        editor->show();
    else
        delete editor;
}

void TForm1::novoxogoClick()
{
    if (editor_) {
        showEditor();
        return;
    }
    TSelectDirectoryDialog folder = abredirec;
    if (!dialogs_.Execute(folder, this))
        return;
    TEditorWindow* editor = showEditor();
    if (editor->NewGame(folder.Directory))
        editor->show();
    else
        delete editor;
}

void TForm1::editarpregClick()
{
    if (filapreg->path.isEmpty())
        novoxogoClick();
    else
        OpenInEditor(filapreg->path);
}

void TForm1::editartabClick()
{
    if (filatab->path.isEmpty())
        novoxogoClick();
    else
        OpenInEditor(filatab->path);
}

// As if the author had picked the saved files: rows, state lines and lists follow.
void TForm1::takeEditedFiles(const QString& questions, const QString& board)
{
    if (!questions.isEmpty()) {
        filapreg->path = QDir::toNativeSeparators(questions);
        Edit1->setText(filapreg->path);
        readXML(*filapreg, true);
    }
    if (!board.isEmpty()) {
        filatab->path = QDir::toNativeSeparators(board);
        Edit2->setText(filatab->path);
        readXML(*filatab, true);
    }
}

void TForm1::LoadItempreg(const TXMLNode& root)
{
    ScanQuestions(root, dirpreg, *listapreg);
}

void TForm1::LoadItemtab(const TXMLNode& root)
{
    ScanBoard(root, dirtab, *listatab);
}

void TForm1::SpeedButton4Click()
{
    abrexml.Filter = engineFilter;
    if (dialogs_.Execute(abrexml, this))
        Edit3->setText(abrexml.FileName);
    checkEngine();
}

void TForm1::SpeedButton6Click()
{
    if (dialogs_.Execute(abredirec, this))
        Edit5->setText(abredirec.Directory);
}

void TForm1::corfondoClick()
{
    if (dialogs_.Execute(cores, this))
        corfondo->SetColor(cores.Color);
}

void TForm1::SpeedButton5Click()
{
    // Looked up by its bare name, so in the current directory; then beside the program, where
    // the package puts it, for a program started from another folder.
    for (const QFileInfo& help : {QFileInfo(QStringLiteral("quelvor.html")),
                                  QFileInfo(QDir(programDir_).filePath(QStringLiteral("quelvor.html")))})
        if (help.isFile()) {
            dialogs_.OpenWithDesktop(help.absoluteFilePath());
            return;
        }
    showMessage(QStringLiteral("Non se atopou a páxina de axuda quelvor.html nin no cartafol actual nin no do programa:\n") +
                    QDir::toNativeSeparators(programDir_),
                TMessageIcon::Warning);
}

bool TForm1::lastGameThere(bool pageToo)
{
    if (cartafolxogo.empty())
        return false;
    const QString folder = QString::fromStdString(cartafolxogo);
    if (!QFileInfo(folder).isDir()) {
        showMessage(QStringLiteral("O cartafol do xogo xa non existe:\n") + QDir::toNativeSeparators(folder) +
                        QStringLiteral("\n\nCree o xogo de novo."),
                    TMessageIcon::Warning);
        return false;
    }
    const QString page = QDir(folder).filePath(QString::fromStdString(paxinaxogo));
    if (pageToo && !QFileInfo(page).isFile()) {
        showMessage(QStringLiteral("A páxina do xogo xa non existe:\n") + QDir::toNativeSeparators(page) +
                        QStringLiteral("\n\nCree o xogo de novo."),
                    TMessageIcon::Warning);
        return false;
    }
    return true;
}

void TForm1::forgetLastGame()
{
    cartafolxogo.clear();
    paxinaxogo.clear();
    for (QToolButton* b : {SpeedButton7, SpeedButton8, SpeedButton9})
        b->hide();
}

void TForm1::SpeedButton7Click()
{
    if (lastGameThere(false))
        dialogs_.OpenWithDesktop(QString::fromStdString(cartafolxogo));
}

void TForm1::showNoPlayer(const QString& consequence)
{
    showMessage(QStringLiteral("Non se atopou o reprodutor para navegadores actuais no cartafol:\n") +
                    QDir::toNativeSeparators(QDir(programDir_).filePath(QLatin1String(PlayerFolderName))) +
                    QStringLiteral("\n\n") + consequence,
                TMessageIcon::Warning);
}

void TForm1::SpeedButton8Click()
{
    if (!lastGameThere(true))
        return;
    // Without the player the browser gets a page it cannot play. A game published with the
    // player carries its own copy, which the server then serves.
    const TPreviewPlayer player = FindPreviewPlayer(programDir_.toStdString(), cartafolxogo);
    if (!player.Available()) {
        showNoPlayer(QStringLiteral("Sen el o navegador non pode mostrar o xogo."));
        return;
    }
    QString url;
    try {
        url = QString::fromStdString(vistaprevia.AddressOf(cartafolxogo, paxinaxogo, player.besideProgram));
    } catch (const EPreviewError& e) {
        showMessage(QStringLiteral("Non se puido iniciar o servidor para probar o xogo do cartafol:\n") +
                        QString::fromStdString(cartafolxogo) + QStringLiteral("\n(") + GalicianPreviewError(e) +
                        QLatin1Char(')'),
                    TMessageIcon::Critical);
        return;
    }
    // The desktop's opener says only later whether a browser came up; the window goes on meanwhile.
    dialogs_.OpenUrl(url, this, [this, url] {
        if (docxml) // not once the window has closed
            showMessage(QStringLiteral("Non se puido abrir o navegador. O xogo pódese probar neste enderezo:\n") + url +
                            QStringLiteral("\n\nQuelvor segue servindo o xogo nese enderezo ata que se peche."),
                        TMessageIcon::Warning);
    });
}

void TForm1::SpeedButton9Click()
{
    if (!lastGameThere(true))
        return;
    const QString scorm = QStringLiteral("Paquete SCORM para a aula virtual (*.zip)");
    const QString zip = QStringLiteral("Arquivo zip para un servidor web (*.zip)");
    const QString folder = QString::fromStdString(cartafolxogo);
    const QString baseName = QFileInfo(QString::fromStdString(paxinaxogo)).completeBaseName();
    gardapaquete.Title = QStringLiteral("Publicar o xogo");
    gardapaquete.Filters = {scorm, zip};
    if (!gardapaquete.Filters.contains(gardapaquete.SelectedFilter))
        gardapaquete.SelectedFilter = scorm;
    // Beside the game folder, never in it: a package is not part of itself.
    gardapaquete.Directory = QFileInfo(folder).absolutePath();
    // Two names, so that both packages of a game can stand side by side and be told apart.
    gardapaquete.FilterFileNames = {baseName + QStringLiteral("-aula-virtual.zip"), baseName + QStringLiteral("-web.zip")};
    gardapaquete.FileName = gardapaquete.FilterFileNames[gardapaquete.SelectedFilter == zip ? 1 : 0];
    if (!dialogs_.Execute(gardapaquete, this))
        return;
    QString file = gardapaquete.FileName;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".zip");

    TPublishInputs inputs;
    inputs.gameFolder = cartafolxogo;
    inputs.page = paxinaxogo;
    inputs.kind = gardapaquete.SelectedFilter == zip ? TPackageKind::Zip : TPackageKind::Scorm;
    inputs.packageFile = file.toStdString();
    inputs.playerFolder = PlayerFolderBeside(programDir_.toStdString());
    inputs.scormFolder = QDir(programDir_).filePath(QLatin1String(ScormFolderName)).toStdString();
    TPublishReport report;
    std::atomic<double> done{0};
    std::atomic<bool> cancel{false};
    try {
        runInBackground(QStringLiteral("Publicar o xogo"), QStringLiteral("Escribindo o paquete…"),
                        [&] {
                            Publish(inputs, report, [&](double fraction) {
                                done = fraction;
                                return !cancel;
                            });
                        },
                        [&] { return done.load(); }, cancel);
    } catch (const EPublishError& e) {
        if (e.Fault() == TPublishFault::Cancelled)
            showMessage(QStringLiteral("Non se publicou o xogo: cancelouse, e non quedou nada escrito."), TMessageIcon::None);
        else
            showMessage(QStringLiteral("Non se publicou o xogo:\n") + GalicianPublishError(e), TMessageIcon::Critical);
        return;
    }
    showMessage(PublishReportText(report, inputs.kind == TPackageKind::Scorm, file),
                PublishComplete(report) ? TMessageIcon::None : TMessageIcon::Warning);
    // An incomplete package leaves the build's line: the box says what the package lacks.
    if (PublishComplete(report))
        showDone(PackageSavedText(report, inputs.kind == TPackageKind::Scorm, file, QTime::currentTime()));
}

void TForm1::SpeedButton1Click()
{
    // Never from a stale list: a file edited since it was read is read again first.
    readChangedFiles();
    checkEngine();
    const TGameInputs inputs = gameInputs();
    if (const std::optional<TGameInput> empty = FirstEmptyInput(inputs)) {
        showMessage(GalicianMissingInput(*empty), TMessageIcon::Warning);
        return;
    }
    // Refused before anything is written: the name picks where the game goes.
    if (const std::optional<TGameNameFault> fault = GameNameFault(inputs.gameName)) {
        showMessage(GalicianGameNameFault(Edit4->text(), *fault), TMessageIcon::Warning);
        return;
    }
    if (CheckBox1->isChecked() && PlayerFolderBeside(programDir_.toStdString()).empty()) {
        showNoPlayer(QStringLiteral("Non se creou o xogo."));
        return;
    }

    // "Probar", "Ver" and "Publicar" take the game this run makes, or none.
    forgetLastGame();
    showDone(QString());
    try {
        copiaarquivos();
    } catch (const ELaunchPageError& e) {
        QString text = QStringLiteral("Non se puido escribir a páxina de inicio do xogo:\n") + GalicianPageError(e);
        const QString media = MediaReportText(informe, false);
        if (!media.isEmpty())
            text += QStringLiteral("\n\n") + media;
        showMessage(text, TMessageIcon::Critical);
        return;
    }
    // The rows say what the build found: a medium deleted since a file was read shows missing.
    for (TXMLRow* row : {filapreg.get(), filatab.get()})
        if (!row->path.isEmpty())
            checkFiles(*row);
    const QString media = MediaReportText(informe);
    if (!media.isEmpty())
        showMessage(media, informe.cancelled ? TMessageIcon::None : TMessageIcon::Warning);
    if (informe.cancelled)
        return;
    cartafolxogo = informe.gameFolder;
    paxinaxogo = informe.pageAddress;
    for (QToolButton* b : {SpeedButton7, SpeedButton8, SpeedButton9})
        b->show();
    if (GameComplete(informe))
        showDone(GameCreatedText(informe, QTime::currentTime()));
}

void TForm1::showDone(const QString& text)
{
    // A long folder name gives way in its middle; the whole line stays in the tooltip.
    estadoxogo->setText(estadoxogo->fontMetrics().elidedText(text, Qt::ElideMiddle, estadoxogo->width()));
    estadoxogo->setToolTip(text);
    estadoxogo->setAccessibleName(text);
    estadoxogo->setVisible(!text.isEmpty());
}

TGameInputs TForm1::gameInputs() const
{
    TGameInputs inputs;
    inputs.questionsFile = Edit1->text().toStdString();
    inputs.boardFile = Edit2->text().toStdString();
    inputs.engine = Edit3->text().toStdString();
    inputs.gameName = Edit4->text().toStdString();
    inputs.destination = Edit5->text().toStdString();
    inputs.colour = corfondo->Color();
    inputs.questionsMedia = *listapreg;
    inputs.boardMedia = *listatab;
    inputs.questionsRead = filapreg->read;
    inputs.boardRead = filatab->read;
    inputs.programDir = programDir_.toStdString();
    if (CheckBox1->isChecked()) {
        inputs.playerFolder = PlayerFolderBeside(inputs.programDir);
        // Gone since it was looked for: named all the same, so that the report lists the
        // player as missing instead of a game without it passing for one with it.
        if (inputs.playerFolder.empty())
            inputs.playerFolder = QDir(programDir_).filePath(QLatin1String(PlayerFolderName)).toStdString();
    }
    inputs.rules = TPathRules::Native();
    inputs.rules.separator = barra.at(0);
    return inputs;
}

void TForm1::copiaarquivos()
{
    const TGameInputs inputs = gameInputs();
    TCreateProgress progress;
    TGameReport report;
    try {
        runInBackground(QStringLiteral("Crear xogo"), QStringLiteral("Copiando os arquivos do xogo…"),
                        [&] { CreateGame(inputs, report, &progress); },
                        [&] {
                            const std::uint64_t total = progress.total;
                            return total == 0 ? 0.0 : static_cast<double>(progress.done) / static_cast<double>(total);
                        },
                        progress.cancel);
    } catch (...) {
        informe = std::move(report); // as far as it got: the page's error says the rest
        throw;
    }
    informe = std::move(report);
}

void TForm1::runInBackground(const QString& title, const QString& label, const std::function<void()>& work,
                             const std::function<double()>& done, std::atomic<bool>& cancel)
{
    busy_ = true;
    const auto notBusy = qScopeGuard([this] { busy_ = false; });
    RunInBackground(dialogs_, this, title, label, work, done, cancel, [this] { return closeAsked_; });
}

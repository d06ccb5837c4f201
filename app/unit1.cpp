#include "unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "apptitle.h"
#include "failurewording.h"
#include "icons.h"
#include "mediareport.h"
#include "pathrules.h"
#include "playerfiles.h"
#include "scans.h"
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

} // namespace

TForm1::TForm1(TDialogs& dialogs, QString programDir, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), programDir_(std::move(programDir))
{
    cores.CustomColors = presetColours;
    createControls();
    FormCreate();
}

// The preview server goes with the window: its threads stop before the controls do.
TForm1::~TForm1() { vistaprevia.Stop(); }

void TForm1::createControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quelvor"));
    setWindowIcon(WindowIcon());
    resize(660, 455);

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

    Label1 = label(p, "Label1", QStringLiteral("Arquivo coas preguntas"), QRect(16, 74, 500, 22));
    Edit1 = edit(p, "Edit1", QRect(16, 98, 588, 30), true);
    SpeedButton2 = pickerButton(p, "SpeedButton2", 97, QStringLiteral("Escoller o arquivo coas preguntas"));

    Label2 = label(p, "Label2", QStringLiteral("Arquivo do taboleiro"), QRect(16, 134, 500, 22));
    Edit2 = edit(p, "Edit2", QRect(16, 158, 588, 30), true);
    SpeedButton3 = pickerButton(p, "SpeedButton3", 157, QStringLiteral("Escoller o arquivo do taboleiro"));

    Label3 = label(p, "Label3", QStringLiteral("Arquivo vetrolo.swf"), QRect(16, 194, 500, 22));
    Edit3 = edit(p, "Edit3", QRect(16, 218, 588, 30), true);
    Edit3->setText(QStringLiteral("vetrolo.swf"));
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

    SpeedButton1 = button(p, "SpeedButton1", QRect(235, 400, 190, 44));
    SpeedButton1->setText(QStringLiteral("Crear xogo"));
    SpeedButton1->setFont(verdana(16));
    // The two ways to look at a game once one is made, one above the other.
    SpeedButton8 = button(p, "SpeedButton8", QRect(454, 376, 190, 30));
    SpeedButton8->setText(QStringLiteral("Probar o xogo"));
    SpeedButton8->setFont(verdana(13));
    SpeedButton8->hide();
    SpeedButton7 = button(p, "SpeedButton7", QRect(454, 412, 190, 30));
    SpeedButton7->setText(QStringLiteral("Ver cartafol do xogo"));
    SpeedButton7->setFont(verdana(13));
    SpeedButton7->hide();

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
    connect(corfondo, &TColourPanel::clicked, this, [this] { guarded([this] { corfondoClick(); }); });
}

void TForm1::wire(QToolButton* b, void (TForm1::*handler)())
{
    connect(b, &QToolButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
}

void TForm1::guarded(const std::function<void()>& handler)
{
    // After FormClose the state is gone; an event still on its way finds nothing to do.
    if (!docxml)
        return;
    try {
        handler();
        return;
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
}

void TForm1::showMessage(const QString& text, TMessageIcon icon)
{
    dialogs_.ShowMessage(this, ApplicationTitle(), text, icon);
}

void TForm1::FormCreate()
{
    listapreg = std::make_unique<TMediaList>();
    listatab = std::make_unique<TMediaList>();
    docxml = std::make_unique<TXMLDoc>();
    barra = std::string(1, TPathRules::Native().separator);
    Edit4->setText(QStringLiteral("xogo.html"));
}

void TForm1::FormClose()
{
    vistaprevia.Stop();
    listapreg.reset();
    listatab.reset();
    docxml.reset();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm1::pickXML(QLineEdit* editControl, TMediaList& list, std::string& folder, TXMLRead& read,
                     TXMLFileKind kind, void (TForm1::*scan)(const TXMLNode&))
{
    abrexml.Filter = xmlFilter;
    if (!dialogs_.Execute(abrexml, this))
        return;
    list.Clear();
    editControl->setText(abrexml.FileName);
    const std::string path = abrexml.FileName.toStdString();
    read = TXMLRead{};
    read.outcome = TXMLPickOutcome::NotLoaded;
    try {
        folder = ExtractFilePath(path);
        read = ReadXMLFile(*docxml, path, kind, [this, scan](TXMLFileKind, const TXMLNode& root) { (this->*scan)(root); });
    } catch (...) {
        read.outcome = TXMLPickOutcome::NotLoaded; // a scan that failed part way
    }
    if (read.outcome == TXMLPickOutcome::NotLoaded)
        showMessage(QStringLiteral("Erro no arquivo :") + abrexml.FileName, TMessageIcon::None);
}

void TForm1::SpeedButton2Click()
{
    pickXML(Edit1, *listapreg, dirpreg, lecturapreg, TXMLFileKind::Questions, &TForm1::LoadItempreg);
}

void TForm1::SpeedButton3Click()
{
    pickXML(Edit2, *listatab, dirtab, lecturatab, TXMLFileKind::Board, &TForm1::LoadItemtab);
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
    // Looked up by its bare name, so in the current directory.
    const QFileInfo help(QStringLiteral("quelvor.html"));
    if (help.isFile())
        dialogs_.OpenWithDesktop(help.absoluteFilePath());
}

void TForm1::SpeedButton7Click()
{
    const QString folder = Edit5->text();
    if (!folder.isEmpty())
        dialogs_.OpenWithDesktop(folder);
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
    if (cartafolxogo.empty())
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
    if (!dialogs_.OpenUrl(url))
        showMessage(QStringLiteral("Non se puido abrir o navegador. O xogo pódese probar neste enderezo:\n") + url,
                    TMessageIcon::Warning);
}

void TForm1::SpeedButton1Click()
{
    const TGameInputs inputs = gameInputs();
    if (!GameInputsComplete(inputs))
        return;
    // Refused before anything is written: the name picks where the game goes.
    if (const std::optional<TGameNameFault> fault = GameNameFault(inputs.gameName)) {
        showMessage(GalicianGameNameFault(Edit4->text(), *fault), TMessageIcon::Warning);
        return;
    }
    if (CheckBox1->isChecked() && PlayerFolderBeside(programDir_.toStdString()).empty()) {
        showNoPlayer(QStringLiteral("Non se creou o xogo."));
        return;
    }

    try {
        // Copying and flushing to a slow stick takes a while: the pointer says so.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        copiaarquivos();
    } catch (const ELaunchPageError& e) {
        QString text = QStringLiteral("Non se puido escribir a páxina de inicio do xogo:\n") + GalicianPageError(e);
        const QString media = MediaReportText(informe, false);
        if (!media.isEmpty())
            text += QStringLiteral("\n\n") + media;
        showMessage(text, TMessageIcon::Critical);
        return;
    }
    const QString media = MediaReportText(informe);
    if (!media.isEmpty())
        showMessage(media, TMessageIcon::Warning);
    cartafolxogo = informe.destination;
    paxinaxogo = informe.pageAddress;
    SpeedButton7->show();
    SpeedButton8->show();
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
    inputs.questionsRead = lecturapreg;
    inputs.boardRead = lecturatab;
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
    informe = TGameReport{};
    CreateGame(gameInputs(), informe);
}

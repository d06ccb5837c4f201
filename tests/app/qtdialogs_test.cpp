// How the Qt dialogs are set up before they are shown.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QColorDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include "qtdialogs.h"
#include "qtcolour.h"

namespace {

// Each pair is a description and its masks, separated by '|', with several masks joined by ';'.
// "*.xml|*.xml;*.XML" becomes "*.xml (*.xml *.XML)". An empty filter, or a description with no
// masks after it, gives no entries.
TEST(QtNameFiltersTest, SameDescriptionsAndMasks)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"*.xml|*.xml;*.XML|*.*|*.*", {QStringLiteral("*.xml (*.xml *.XML)"), QStringLiteral("*.* (*.*)")}},
        {"*.swf|*.SWF;*.swf|*.*|*.*", {QStringLiteral("*.swf (*.SWF *.swf)"), QStringLiteral("*.* (*.*)")}},
        {"Imaxes|*.png", {QStringLiteral("Imaxes (*.png)")}},
        {"", {}},
        {"sen máscara", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

// The fields are filter, last file and starting folder. The dialog opens in the last file's folder
// even though a.xml does not exist, and ExistingFile accepts only a file that is there.
TEST(QtDialogSetupTest, OpenFileDialogStartsOnTheLastFileWithTheFilters)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TOpenDialog component{QStringLiteral("*.xml|*.xml;*.XML|*.*|*.*"), tmp.path() + QStringLiteral("/a.xml"), QString()};
    QFileDialog qt;
    ConfigureOpenFileDialog(qt, component);
    EXPECT_EQ(qt.nameFilters(), QStringList({QStringLiteral("*.xml (*.xml *.XML)"), QStringLiteral("*.* (*.*)")}));
    EXPECT_EQ(qt.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(QDir(qt.directory()).canonicalPath(), QDir(tmp.path()).canonicalPath());
}

// The presets as the author sees them: Qt's grid of basic colours, read row by row from the
// top left, holds the twenty presets in their order and white after them.
// With no file given it opens in the folder given, and nothing in it is chosen yet.
TEST(QtDialogSetupTest, OpenFileDialogWithNoFileOpensInItsFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A file in the folder makes sure that an empty name field means nothing was chosen, not that
    // there was nothing to choose.
    QFile(tmp.path() + QStringLiteral("/son.mp3")).open(QIODevice::WriteOnly);
    QFileDialog qt;
    ConfigureOpenFileDialog(qt, TOpenDialog{QStringLiteral("Sons|*.mp3"), QString(), tmp.path()});
    EXPECT_EQ(QDir(qt.directory()).canonicalPath(), QDir(tmp.path()).canonicalPath());
    // Shown and given a round of events, so the dialog builds its widgets and fills its name field
    // as it would for the user.
    qt.show();
    QApplication::processEvents();
    auto* name = qt.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString());
}

// The warning before another's work is lost: its two buttons, and Return and Escape both keep
// the work, as a hasty key must.
TEST(QtMessageBoxTest, AWarningToGoOnCancelsOnReturnAndEscape)
{
    struct Case {
        const char* press; // "Return", "Escape", or the button clicked
        bool goesOn;
    };
    // Only the go-on button says yes: both keys and "Cancelar" keep the work.
    const Case cases[] = {{"Return", false}, {"Escape", false}, {"Gardar igualmente", true}, {"Cancelar", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        bool seen = false;
        // AskToGoOn blocks in the box's own event loop, and a zero timer queued before it runs
        // inside that loop, while the box is up.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->text(), QStringLiteral("«a.xml» cambiou no disco"));
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            QStringList texts;
            for (QAbstractButton* button : box->buttons())
                texts << button->text();
            // The texts are sorted, so the order in which the box lays out its buttons does not
            // matter.
            texts.sort();
            EXPECT_EQ(texts, QStringList({QStringLiteral("Cancelar"), QStringLiteral("Gardar igualmente")}));
            const QString press = QString::fromUtf8(c.press);
            if (press == QStringLiteral("Return") || press == QStringLiteral("Escape")) {
                // The key goes straight to the box, as a hasty press would, and is not clicked on
                // any button.
                QKeyEvent key(QEvent::KeyPress, press == QStringLiteral("Return") ? Qt::Key_Return : Qt::Key_Escape,
                              Qt::NoModifier);
                QApplication::sendEvent(box, &key);
                return;
            }
            for (QAbstractButton* button : box->buttons())
                if (button->text() == press)
                    button->click();
        });
        // The arguments are the parent, the caption, the text, and the label of the button that
        // goes on.
        EXPECT_EQ(TQtDialogs().AskToGoOn(nullptr, QStringLiteral("Editor"), QStringLiteral("«a.xml» cambiou no disco"),
                                         QStringLiteral("Gardar igualmente")),
                  c.goesOn);
        EXPECT_TRUE(seen);
    }
}

TEST(QtDialogSetupTest, ColourDialogIsQtsOwnWithThePresetsInReadingOrder)
{
    TColorDialog component;
    // Each preset gets distinct values, so a preset shown in the wrong cell is caught: preset 3 is
    // RGBColour(30, 225, 103).
    for (int i = 0; i < ColourPresetCount; ++i)
        component.CustomColors[static_cast<std::size_t>(i)] = RGBColour(10 * i, 255 - 10 * i, 100 + i);
    QColorDialog qt;
    ConfigureColourDialog(qt, component);
    // Only Qt's own dialog has the grid of wells found below, so a native dialog would fail the
    // search.
    EXPECT_TRUE(qt.testOption(QColorDialog::DontUseNativeDialog));
    // A component whose colour was never set opens on black.
    EXPECT_EQ(qt.currentColor(), QColor(0, 0, 0));

    qt.show();
    QWidget* grid = nullptr;
    for (QWidget* child : qt.findChildren<QWidget*>())
        if (QByteArray(child->metaObject()->className()) == "QWellArray") {
            grid = child; // the basic colours come before the custom ones
            break;
        }
    ASSERT_NE(grid, nullptr);
    // The grid is painted to an image and each cell is sampled at its centre, away from cell
    // borders and the focus frame.
    const QImage picture = grid->grab().toImage();
    const int cellWidth = picture.width() / BasicColourColumns, cellHeight = picture.height() / BasicColourRows;
    for (int row = 0; row < BasicColourRows; ++row)
        for (int column = 0; column < BasicColourColumns; ++column) {
            // Cells are numbered row by row from the top left: index = row × columns + column.
            const int shown = row * BasicColourColumns + column;
            // The twenty presets fill the first cells, and every cell after them must be white.
            const QColor expected = shown < ColourPresetCount
                                        ? ToQColor(component.CustomColors[static_cast<std::size_t>(shown)])
                                        : QColor(Qt::white);
            EXPECT_EQ(picture.pixelColor(column * cellWidth + cellWidth / 2, row * cellHeight + cellHeight / 2), expected)
                << "row " << row << ", column " << column;
        }
    qt.hide();

    // TColor keeps red in the lowest byte, so 0xF0CAA6 is red A6, green CA, blue F0.
    component.Color = 0xF0CAA6; // sky blue
    ConfigureColourDialog(qt, component);
    EXPECT_EQ(qt.currentColor(), QColor(0xA6, 0xCA, 0xF0));
}

// Where Qt keeps the file dialog's state and the custom colours: the tests' own folder.
TEST(QtSettingsTest, KeptOutsideTheUsersHome)
{
    // The test run must set XDG_CONFIG_HOME; "QtProject" is the settings file that Qt itself
    // writes.
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(folder.isEmpty());
    const QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(qt.fileName().startsWith(folder + QLatin1Char('/'))) << qt.fileName().toStdString();
    EXPECT_FALSE(qt.fileName().startsWith(QDir::homePath() + QLatin1Char('/'))) << qt.fileName().toStdString();
}

TEST(QtMessageBoxTest, CaptionTextIconAndOneOKButton)
{
    struct Case {
        TMessageIcon icon;
        QMessageBox::Icon shown;
    };
    const Case cases[] = {
        {TMessageIcon::None, QMessageBox::NoIcon},
        {TMessageIcon::Warning, QMessageBox::Warning},
        {TMessageIcon::Critical, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        bool seen = false;
        // Looked at while it is up, then closed with its one button.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            // The caption passed to ShowMessage becomes the box's window title.
            EXPECT_EQ(box->windowTitle(), QStringLiteral("vimbrasto"));
            EXPECT_EQ(box->text(), QStringLiteral("Erro no arquivo :/x/a.xml"));
            EXPECT_EQ(box->icon(), c.shown);
            const QList<QAbstractButton*> buttons = box->buttons();
            // Exactly one button, the standard OK, and clicking it ends ShowMessage.
            ASSERT_EQ(buttons.size(), 1);
            EXPECT_EQ(box->standardButton(buttons.first()), QMessageBox::Ok);
            buttons.first()->click();
        });
        TQtDialogs().ShowMessage(nullptr, QStringLiteral("vimbrasto"), QStringLiteral("Erro no arquivo :/x/a.xml"),
                                 c.icon);
        EXPECT_TRUE(seen);
    }
}

// Every text of a dialog that a person reads.
QStringList textsOf(QWidget* dialog)
{
    // The window title first, then labels, buttons, tooltips and accessible names of every child
    // widget.
    QStringList texts{dialog->windowTitle()};
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        // Tooltips and accessible names are added even when empty, and the empty ones are dropped
        // at the end.
        texts << w->toolTip() << w->accessibleName();
    }
    // Actions carry texts of their own, such as context-menu entries, which are not widgets.
    for (QAction* action : dialog->findChildren<QAction*>())
        texts << action->text();
    texts.removeAll(QString());
    return texts;
}

// Opens a dialog through `show`, reads its texts while it is up, and cancels it.
template <class Show>
QStringList textsWhileShown(Show show)
{
    // If no modal widget is up when the timer fires, texts stays empty, and the caller's check
    // that the list is not empty fails.
    QStringList texts;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        texts = textsOf(dialog);
        // A message box is closed with its first button, any other dialog is rejected, so each
        // Execute call reports a cancel.
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            box->buttons().constFirst()->click();
        else
            qobject_cast<QDialog*>(dialog)->reject();
    });
    // show() returns only once the dialog it opened has been closed by the timer above.
    show();
    return texts;
}

// Qt's dialogs in Galician: Qt's own catalogue with the program's texts over it. The English
// words listed are those each dialog showed before.
TEST(QtDialogLanguageTest, EveryDialogSpeaksGalician)
{
    TOpenDialog file{QStringLiteral("*.xml|*.xml;*.XML|*.*|*.*"), QString(), QString()};
    TSelectDirectoryDialog folder;
    TColorDialog colour;
    TSaveDialog save{QStringLiteral("Publicar o xogo"), {QStringLiteral("Paquete SCORM para a aula virtual (*.zip)")},
                     QString(), QString(), QStringLiteral("xogo.zip"), {}};
    struct TCase {
        const char* what;
        std::function<void()> show;
        QStringList galician;
    };
    // Each case names a dialog, how it is opened, and the Galician texts that must appear among
    // those read while it is up.
    const TCase cases[] = {
        {"open file", [&] { EXPECT_FALSE(TQtDialogs().Execute(file, nullptr)); },
         {QStringLiteral("Procurar en:"), QStringLiteral("&Nome do ficheiro:"), QStringLiteral("&Abrir"),
          QStringLiteral("Cancelar")}},
        {"folder", [&] { EXPECT_FALSE(TQtDialogs().Execute(folder, nullptr)); },
         {QStringLiteral("Procurar en:"), QStringLiteral("&Escoller"), QStringLiteral("Cancelar")}},
        {"colour", [&] { EXPECT_FALSE(TQtDialogs().Execute(colour, nullptr)); },
         {QStringLiteral("Cores &básicas"), QStringLiteral("Cores &personalizadas"),
          QStringLiteral("&Coller unha cor da pantalla"), QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}},
        {"message",
         [] { TQtDialogs().ShowMessage(nullptr, QStringLiteral("vimbrasto"), QStringLiteral("x"), TMessageIcon::Warning); },
         {QStringLiteral("Aceptar")}},
        {"long message",
         [] {
             TQtDialogs().ShowMessage(nullptr, QStringLiteral("vimbrasto"), QString(3000, QLatin1Char('x')),
                                      TMessageIcon::Warning);
         },
         {QStringLiteral("Aceptar")}},
        {"save", [&] { EXPECT_FALSE(TQtDialogs().Execute(save, nullptr)); },
         {QStringLiteral("Procurar en:"), QStringLiteral("&Gardar"), QStringLiteral("Cancelar")}},
        {"game files", [] { TQtDialogs().ShowGameFiles(nullptr, QStringLiteral("Arquivos do xogo"), {}); },
         {QStringLiteral("Pechar")}},
    };
    // None of these English texts may appear in any dialog, whether or not that dialog uses the
    // word.
    const QStringList english{QStringLiteral("Look in:"), QStringLiteral("File &name:"), QStringLiteral("&Open"),
                              QStringLiteral("&Choose"), QStringLiteral("Cancel"), QStringLiteral("OK"),
                              QStringLiteral("Basic colors"), QStringLiteral("&Basic colors"),
                              QStringLiteral("&Custom colors"), QStringLiteral("&Pick Screen Color"),
                              QStringLiteral("Files of type:"), QStringLiteral("Files"), QStringLiteral("Sidebar")};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList texts = textsWhileShown(c.show);
        ASSERT_FALSE(texts.isEmpty());
        for (const QString& text : c.galician)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " not in " << texts.join(QStringLiteral(" | ")).toStdString();
        for (const QString& text : english)
            EXPECT_FALSE(texts.contains(text)) << text.toStdString();
        // Qt's catalogue drops the blank in "Show " + a column's name.
        for (const QString& text : texts)
            EXPECT_FALSE(text.startsWith(QStringLiteral("Mostrar")) && text.size() > 7 && text[7] != QLatin1Char(' '))
                << text.toStdString();
    }
}

// A path is shown as written: "<b>" in it is not bold.
TEST(QtMessageBoxTest, TextIsShownAsPlainText)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // qt_msgbox_label is the object name of the label inside QMessageBox, checked because the
        // box's own format alone does not show how the label renders.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // The tags stay in the text as written, with nothing stripped or rendered.
        EXPECT_EQ(label->text(), QStringLiteral("Erro no arquivo :/tmp/<b>x</b>.xml"));
        box->buttons().constFirst()->click();
    });
    TQtDialogs().ShowMessage(nullptr, QStringLiteral("vimbrasto"), QStringLiteral("Erro no arquivo :/tmp/<b>x</b>.xml"),
                             TMessageIcon::None);
    EXPECT_TRUE(seen);
}

// The file dialog's own warning about a file that is not there names it as typed.
TEST(QtMessageBoxTest, TheFileDialogsOwnWarningsArePlainText)
{
    TOpenDialog file{QStringLiteral("*.xml|*.xml;*.XML|*.*|*.*"), QString(), QString()};
    QString shown;
    // Starting from AutoText, a warning that never appeared leaves the format check failing.
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("/nowhere/<i>falta.xml"));
        // Queued before accept, this timer fires inside the warning box's own loop, reads the box
        // and closes it.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                format = box->textFormat();
                shown = box->text();
                box->buttons().constFirst()->click();
            }
        });
        // The file is not there: Qt warns and keeps the dialog open.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        // Once the warning is closed, the file dialog is still open and is rejected, so Execute
        // returns false.
        dialog->reject();
    });
    EXPECT_FALSE(TQtDialogs().Execute(file, nullptr));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(shown.contains(QStringLiteral("<i>falta.xml"))) << shown.toStdString();
}

// A message too tall or wide for the screen (a long report, a name of hundreds of letters)
// comes in a dialog that fits it, whose text wraps anywhere and scrolls, with one OK button.
TEST(QtMessageBoxTest, AReportTooLargeForTheScreenFitsAndScrolls)
{
    // A path of 300 letters with no break in it, on each of 60 lines, is both too wide and too
    // tall for an ordinary box.
    const QString name = QStringLiteral("/xogos/") + QString(300, QLatin1Char('n')) + QStringLiteral(".png");
    QStringList lines{QStringLiteral("O xogo creouse, pero está incompleto.")};
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("  ") + name;
    const QString text = lines.join(QLatin1Char('\n'));
    // MessageDialog builds the dialog without showing it and hands it over to the caller.
    const std::unique_ptr<QDialog> dialog = MessageDialog(nullptr, QStringLiteral("vimbrasto"), text, TMessageIcon::Warning);
    // Measured against the available geometry, which leaves out the parts of the screen kept for
    // panels.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(dialog->width(), screen.width());
    EXPECT_LE(dialog->height(), screen.height());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("vimbrasto"));
    auto* shown = dialog->findChild<QPlainTextEdit*>(QStringLiteral("texto"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->toPlainText(), text);
    EXPECT_TRUE(shown->isReadOnly());
    // Wrapping anywhere lets the 300-letter name break where no word boundary exists.
    EXPECT_EQ(shown->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(dialog->findChildren<QAbstractButton*>().size(), 1);

    // A short one is the usual message box.
    const std::unique_ptr<QDialog> box = MessageDialog(nullptr, QStringLiteral("vimbrasto"), QStringLiteral("x"), TMessageIcon::None);
    // The same call with a short text returns a QMessageBox, so the choice between the two is made
    // inside MessageDialog.
    ASSERT_NE(qobject_cast<QMessageBox*>(box.get()), nullptr);
    // Its text can be selected and copied, as an address to paste in a browser.
    EXPECT_TRUE(qobject_cast<QMessageBox*>(box.get())->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(QtDialogSetupTest, SaveDialogOffersTheKindsOfPackageBesideTheGame)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QStringList filters{QStringLiteral("Paquete SCORM para a aula virtual (*.zip)"),
                              QStringLiteral("Arquivo zip para un servidor web (*.zip)")};
    // The fields are title, filters, chosen filter, folder, proposed name, and one name per
    // filter, left empty here.
    const TSaveDialog component{QStringLiteral("Publicar o xogo"), filters, filters[1], tmp.path(),
                                QStringLiteral("animais.zip"), {}};
    QFileDialog qt;
    ConfigureSaveDialog(qt, component);
    EXPECT_EQ(qt.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(qt.nameFilters(), filters);
    EXPECT_EQ(qt.selectedNameFilter(), filters[1]);
    EXPECT_EQ(qt.windowTitle(), QStringLiteral("Publicar o xogo"));
    EXPECT_EQ(QDir(qt.directory()).canonicalPath(), QDir(tmp.path()).canonicalPath());
    // The non-native dialog is what lets fileNameEdit be found and watched in the next test.
    EXPECT_TRUE(qt.testOption(QFileDialog::DontUseNativeDialog));
}

// Each kind of package proposes its own name, which follows the kind chosen, until the author
// types a name of their own.
TEST(QtDialogSetupTest, EachKindOfPackageProposesItsOwnName)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QStringList filters{QStringLiteral("Paquete SCORM para a aula virtual (*.zip)"),
                              QStringLiteral("Arquivo zip para un servidor web (*.zip)")};
    const QStringList names{QStringLiteral("animais-aula-virtual.zip"), QStringLiteral("animais-web.zip")};
    // The proposed names run parallel to the filters, so names[1] belongs to filters[1].
    TSaveDialog component{QStringLiteral("Publicar o xogo"), filters, filters[0], tmp.path(), names[0], names};
    QFileDialog qt;
    ConfigureSaveDialog(qt, component);
    auto* typed = qt.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->text(), names[0]);
    qt.selectNameFilter(filters[1]);
    // The signal is emitted by hand, as the user's choice of a filter would be.
    emit qt.filterSelected(filters[1]);
    EXPECT_EQ(typed->text(), names[1]);
    // Once the typed name matches no proposal, a change of filter leaves it alone.
    typed->setText(QStringLiteral("o meu.zip"));
    emit qt.filterSelected(filters[0]);
    EXPECT_EQ(typed->text(), QStringLiteral("o meu.zip"));
}

// The progress of a long work is wide enough for its title.
TEST(QtProgressTest, IsWideEnoughForItsTitle)
{
    QWidget window;
    TQtDialogs dialogs;
    const QString title = QStringLiteral("Publicar o xogo");
    const std::unique_ptr<TProgressView> view = dialogs.ShowProgress(&window, title, QStringLiteral("Escribindo o paquete…"));
    auto* dialog = window.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The dialog must be more than 100 pixels wider than the title text, so the title has room
    // beside the frame's buttons.
    EXPECT_GT(dialog->minimumWidth(), dialog->fontMetrics().horizontalAdvance(title) + 100);
}

TEST(TColorTest, RedIsTheLowestByte)
{
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0xFF0000), QColor(0, 0, 255));
    // QColor(1, 2, 3) packs as 0x030201: blue highest, then green, then red.
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201u);
    // The round trip keeps the value unchanged.
    EXPECT_EQ(FromQColor(ToQColor(0xA4A0A0)), 0xA4A0A0u);
}

// The progress of long work blocks nothing: the window behind it must still take its close
// button (a window blocked by a modal dialog never hears of it), which stops the work.
TEST(QtProgressTest, LeavesTheWindowFreeToBeClosed)
{
    QWidget window;
    // The window is shown so that a modal dialog would have something to block.
    window.show();
    TQtDialogs dialogs;
    const std::unique_ptr<TProgressView> view = dialogs.ShowProgress(&window, QStringLiteral("Crear xogo"), QStringLiteral("Copiando…"));
    auto* dialog = window.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Shown at once, and not left to appear after a delay as a progress dialog may.
    dialog->show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    // No active modal widget means the progress dialog is not modal, so the window still takes its
    // close.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the progress dialog blocks the window";
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Copiando…"));
    // Nothing has pressed cancel, so the view does not report a cancel.
    EXPECT_FALSE(view->Cancelled());
}

} // namespace

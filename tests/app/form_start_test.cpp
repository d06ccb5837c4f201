// The window as it starts: its controls, their look, the keyboard, resizing and closing.
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "formfixture.h"

namespace {

using StartTest = FormTest;

// Checks the window as the fixture builds it, before any input: the edits' first texts, which
// buttons stay hidden, the three state rows, what each picker dialog is handed on its first
// showing, and the window's name, title, size and icon.
TEST_F(StartTest, StateRightAfterStart)
{
    EXPECT_EQ(Line("Edit1")->text(), QString());
    EXPECT_EQ(Line("Edit2")->text(), QString());
    // Only Edit3 and Edit4 start with text, the engine's file name and a default page name; the
    // other three edits are filled only by their pickers.
    EXPECT_EQ(Line("Edit3")->text(), QStringLiteral("vetrolo.swf"));
    EXPECT_EQ(Line("Edit4")->text(), QStringLiteral("xogo.html"));
    EXPECT_EQ(Line("Edit5")->text(), QString());
    // The colour panel's value is compared as an unsigned integer returned by Color(), not as a
    // QColor.
    EXPECT_EQ(Colour()->Color(), 0xFFFFFFu);
    // SpeedButton7, SpeedButton8 and SpeedButton9 stay hidden until a game exists, which is also
    // why Alt+R does nothing in the key test below.
    EXPECT_TRUE(Button("SpeedButton7")->isHidden());
    EXPECT_TRUE(Button("SpeedButton8")->isHidden());
    EXPECT_FALSE(Check()->isChecked());
    EXPECT_TRUE(Button("SpeedButton9")->isHidden());
    // Nothing picked yet, so nothing to say of either XML file; the program's folder here
    // holds no engine, and its row says so.
    EXPECT_EQ(State("estadopreg"), QString());
    // State returns an empty string both for a hidden row and for an empty caption, so these two
    // checks hold in either case.
    EXPECT_EQ(State("estadotab"), QString());
    EXPECT_EQ(State("estadomotor"), QStringLiteral("Non existe"));
    // The dialogs start on nothing picked: the open-file dialog on no file, the colour
    // dialog on black, the folder dialog on no folder.
    dialogs.fileAnswers = {std::nullopt};
    dialogs.colourAnswers = {std::nullopt};
    dialogs.folderAnswers = {std::nullopt};
    Button("SpeedButton2")->click();
    // The colour panel opens its dialog on a mouse click rather than through a click() slot, so
    // QTest sends a real left press and release.
    QTest::mouseClick(Colour(), Qt::LeftButton);
    Button("SpeedButton6")->click();
    // ASSERT rather than EXPECT, so that reading element 0 never happens on an empty record.
    ASSERT_EQ(dialogs.filesShown.size(), 1u);
    EXPECT_EQ(dialogs.filesShown[0].fileName, QString());
    ASSERT_EQ(dialogs.coloursShown.size(), 1u);
    EXPECT_EQ(dialogs.coloursShown[0].Color, 0x000000u);
    EXPECT_EQ(dialogs.foldersShown, std::vector<QString>{QString()});

    // 660 x 455 is also the window's minimum size, checked in
    // TheWindowIsNeverSmallerThanItsControls.
    EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quelvor"));
    EXPECT_EQ(form->size(), QSize(660, 455));
    EXPECT_FALSE(form->windowIcon().isNull());
    // No message box appeared during start or during the three cancelled dialogs.
    EXPECT_TRUE(dialogs.messages.empty());
}

// One expected control; a null text skips the caption check, while an empty string demands an
// empty caption.
struct ControlCase {
    const char* name;
    const char* className;
    const char* text; // caption, initial text, or none
};

// Each listed control must exist once under its name, be of exactly the expected Qt class, sit
// directly on Panel1 and carry its caption; the pickers and help button must also have icons.
TEST_F(StartTest, EveryControlHasItsNameClassAndCaption)
{
    // The table leaves out SpeedButton9 and the state buttons, so their class and parent are not
    // checked here.
    const ControlCase cases[] = {
        {"Bevel1", "QFrame", nullptr},
        {"Label6", "QLabel", "Crear \" Trunqa?\""},
        {"SpeedButton5", "QToolButton", "Axuda"},
        {"Label1", "QLabel", "Arquivo coas preguntas"},
        {"Edit1", "QLineEdit", ""},
        {"SpeedButton2", "QToolButton", ""},
        {"Label2", "QLabel", "Arquivo do taboleiro"},
        {"Edit2", "QLineEdit", ""},
        {"SpeedButton3", "QToolButton", ""},
        {"Label3", "QLabel", "Arquivo vetrolo.swf"},
        {"Edit3", "QLineEdit", "vetrolo.swf"},
        {"SpeedButton4", "QToolButton", ""},
        {"Label4", "QLabel", "Nome do xogo"},
        {"Edit4", "QLineEdit", "xogo.html"},
        {"Label7", "QLabel", "Cor de fondo"},
        {"corfondo", "TColourPanel", nullptr},
        {"Label5", "QLabel", "Cartafol de destino"},
        {"Edit5", "QLineEdit", ""},
        {"SpeedButton6", "QToolButton", ""},
        {"SpeedButton1", "QToolButton", "Crear xogo"},
        {"SpeedButton7", "QToolButton", "Ver cartafol do xogo"},
        {"SpeedButton8", "QToolButton", "Probar o xogo"},
        {"CheckBox1", "QCheckBox", "Incluír reprodutor para navegadores actuais"},
    };
    // Panel1 is looked up first because every control below must have it as its direct parent.
    ASSERT_EQ(Find<QFrame>("Panel1")->objectName(), QStringLiteral("Panel1"));
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        // findChildren by name instead of Find, so that a second widget with the same name makes
        // the size check fail.
        const auto matches = form->findChildren<QWidget*>(QLatin1String(c.name));
        ASSERT_EQ(matches.size(), 1);
        QWidget* w = matches.first();
        // className comes from the most-derived meta-object, so a QLabel subclass would not match
        // "QLabel", and TColourPanel needs its own Q_OBJECT for its name to appear.
        EXPECT_STREQ(w->metaObject()->className(), c.className);
        // parentWidget is the direct parent only; a control placed inside another container on the
        // panel fails this.
        EXPECT_EQ(w->parentWidget(), Find<QFrame>("Panel1"));
        if (!c.text)
            continue;
        QString text;
        // The caption is read through whichever text-bearing type the widget casts to;
        // QAbstractButton covers both QToolButton and QCheckBox, and a widget matching none leaves
        // the text empty.
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        // fromUtf8 because expected captions such as "Incluír" hold non-ASCII characters.
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    // These four pickers have empty captions, so the icon is all they show.
    for (QToolButton* picker : {Button("SpeedButton2"), Button("SpeedButton3"), Button("SpeedButton4"), Button("SpeedButton6")})
        EXPECT_FALSE(picker->icon().isNull()) << picker->objectName().toStdString();
    EXPECT_FALSE(Button("SpeedButton5")->icon().isNull());
    // The help button shows its "Axuda" caption beneath its icon.
    EXPECT_EQ(Button("SpeedButton5")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

// What a mouse pointer and a screen reader learn of the controls, and the key that presses
// each, shown in its tooltip: the window can be used without a mouse.
TEST_F(StartTest, EveryControlSaysWhatItDoesAndHasAKey)
{
    // Each control with the action it performs and its key in portable form, as QKeySequence
    // parses it.
    struct TCase {
        QWidget* widget;
        const char* what;
        const char* key;
    };
    const TCase cases[] = {
        {Button("SpeedButton2"), "Escoller o arquivo coas preguntas", "Alt+P"},
        {Button("SpeedButton3"), "Escoller o arquivo do taboleiro", "Alt+T"},
        {Button("SpeedButton4"), "Escoller o motor do xogo, vetrolo.swf", "Alt+M"},
        {Button("SpeedButton6"), "Escoller o cartafol de destino", "Alt+D"},
        {Colour(), "Escoller a cor de fondo", "Alt+F"},
        {Check(), "Incluír o reprodutor para navegadores actuais", "Alt+I"},
        {Button("SpeedButton1"), "Crear o xogo no cartafol de destino", "Alt+C"},
        {Button("SpeedButton8"), "Probar o xogo no navegador", "Alt+R"},
        {Button("SpeedButton7"), "Ver o cartafol do xogo", "Alt+V"},
        {Button("SpeedButton9"), "Publicar o xogo para a aula virtual ou un servidor web", "Alt+U"},
        {Button("SpeedButton5"), "Axuda", "F1"},
        {Button("estadopreg"), "Ver os arquivos que nomea o arquivo coas preguntas", "Alt+1"},
        {Button("estadotab"), "Ver os arquivos que nomea o arquivo do taboleiro", "Alt+2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        // NativeText renders the key in the platform's own notation, which is the form the tooltip
        // must carry.
        const QString key = QKeySequence(QString::fromLatin1(c.key)).toString(QKeySequence::NativeText);
        // The tooltip is the action, a space and the key in parentheses, for example "Axuda (F1)".
        EXPECT_EQ(c.widget->toolTip(), QString::fromUtf8(c.what) + QStringLiteral(" (") + key + QLatin1Char(')'));
        EXPECT_FALSE(c.widget->accessibleName().isEmpty());
    }
    // For all but the two state rows the accessible name is exactly the action text; the state
    // rows need only a non-empty name, checked above.
    for (const TCase& c : cases)
        if (c.widget != Button("estadopreg") && c.widget != Button("estadotab")) {
            EXPECT_EQ(c.widget->accessibleName(), QString::fromUtf8(c.what)) << c.widget->objectName().toStdString();
        }

    // Each key does what its control does: Alt+P opens the questions picker.
    form->show();
    form->activateWindow();
    // Shortcuts reach only an active window, so the test waits for activation before sending any
    // key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    dialogs.fileAnswers = {std::nullopt};
    // The key goes to the window itself, not the button, so the shortcut mapping is what is
    // exercised.
    QTest::keyClick(form.get(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(dialogs.filesShown.size(), 1u);
    dialogs.colourAnswers = {std::nullopt};
    QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(dialogs.coloursShown.size(), 1u);
    // A hidden control's key does nothing: there is no game to try yet.
    QTest::keyClick(form.get(), Qt::Key_R, Qt::AltModifier);
    // No url opened and no message shown means Alt+R reached no hidden action.
    EXPECT_TRUE(dialogs.urls.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Every listed widget asks for Verdana first, with sans-serif as a fallback family, at a fixed
// size in pixels.
TEST_F(StartTest, FontsAreVerdanaAtTheirSizes)
{
    struct FontCase {
        QWidget* widget;
        int pixels;
    };
    // 16 pixels for labels, edits and the create button, 21 for Label6, 13 for the two game
    // buttons and the checkbox.
    const FontCase cases[] = {
        {Find<QLabel>("Label1"), 16}, {Find<QLabel>("Label2"), 16}, {Find<QLabel>("Label3"), 16},       {Find<QLabel>("Label4"), 16},
        {Find<QLabel>("Label5"), 16}, {Find<QLabel>("Label7"), 16}, {Line("Edit1"), 16},        {Line("Edit2"), 16},
        {Line("Edit3"), 16},  {Line("Edit4"), 16},  {Line("Edit5"), 16},        {Button("SpeedButton1"), 16},
        {Find<QLabel>("Label6"), 21}, {Button("SpeedButton7"), 13},     {Button("SpeedButton8"), 13}, {Check(), 13},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        const QFont font = c.widget->font();
        // ASSERT because first() on an empty family list is undefined.
        ASSERT_FALSE(font.families().isEmpty());
        EXPECT_EQ(font.families().first(), QStringLiteral("Verdana"));
        // Where Verdana is missing the system's sans-serif stands in.
        EXPECT_TRUE(font.families().contains(QStringLiteral("sans-serif")));
        // pixelSize is -1 when a font was sized in points, so this also requires the size to be
        // set in pixels.
        EXPECT_EQ(font.pixelSize(), c.pixels);
    }
    // Label6's text colour is set through its palette's WindowText role.
    EXPECT_EQ(Find<QLabel>("Label6")->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    // The help button keeps the window's own font.
    EXPECT_FALSE(Button("SpeedButton5")->testAttribute(Qt::WA_SetFont));
}

// Each button, the colour panel and the checkbox show a pointing hand and take no keyboard focus,
// which leaves the edits as the only Tab stops.
TEST_F(StartTest, ButtonsShowTheHandAndTakeNoFocus)
{
    for (QToolButton* b : {Button("SpeedButton1"), Button("SpeedButton2"), Button("SpeedButton3"), Button("SpeedButton4"),
                           Button("SpeedButton5"), Button("SpeedButton6"), Button("SpeedButton7"), Button("SpeedButton8"),
                           Button("SpeedButton9"), Button("estadopreg"), Button("estadotab"), Button("estadomotor")}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
    // The colour panel and checkbox are checked apart because they are not QToolButtons.
    EXPECT_EQ(Colour()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Colour()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Check()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Check()->focusPolicy(), Qt::NoFocus);
}

TEST_F(StartTest, TabMovesThroughTheFiveEditsInOrder)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Focus is set directly so that the Tab chain starts from Edit1; a read-only edit can still
    // take focus.
    Line("Edit1")->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), Line("Edit1"));
    // After Edit5 focus wraps to Edit1, so five presses visit each edit once; with the other
    // controls on NoFocus, none appear in between.
    const QWidget* order[] = {Line("Edit2"), Line("Edit3"), Line("Edit4"), Line("Edit5"), Line("Edit1")};
    for (const QWidget* expected : order) {
        // The key goes to whichever widget has focus now, as a real keyboard's would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
}

// Four edits are filled only by pickers and are read-only; only Edit4, the game name, accepts
// typing.
TEST_F(StartTest, OnlyTheGameNameCanBeTyped)
{
    for (QLineEdit* e : {Line("Edit1"), Line("Edit2"), Line("Edit3"), Line("Edit5")}) {
        SCOPED_TRACE(e->objectName().toStdString());
        const QString before = e->text();
        EXPECT_TRUE(e->isReadOnly());
        // keyClicks types each character; a read-only edit keeps its text, including Edit3's
        // "vetrolo.swf".
        QTest::keyClicks(e, QStringLiteral("abc"));
        EXPECT_EQ(e->text(), before);
    }
    EXPECT_FALSE(Line("Edit4")->isReadOnly());
    // Selecting all and pressing Backspace clears the default "xogo.html" before typing.
    Line("Edit4")->selectAll();
    QTest::keyClick(Line("Edit4"), Qt::Key_Backspace);
    EXPECT_EQ(Line("Edit4")->text(), QString());
    // A name with a space is accepted as typed.
    QTest::keyClicks(Line("Edit4"), QStringLiteral("mi xogo"));
    EXPECT_EQ(Line("Edit4")->text(), QStringLiteral("mi xogo"));
}

TEST_F(StartTest, ResizingKeepsThePanelOnAllSidesAndTheControlsInPlace)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Minimum and maximum differ, so the window can be resized.
    EXPECT_NE(form->minimumSize(), form->maximumSize());
    // The panel covers the window exactly, from its origin to its full size.
    EXPECT_EQ(Find<QFrame>("Panel1")->geometry(), form->rect());
    const QRect edit = Line("Edit1")->geometry();
    const QRect create = Button("SpeedButton1")->geometry();
    form->resize(900, 640);
    // processEvents lets the resize and any layout run before the geometries are read again.
    QApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(900, 640));
    EXPECT_EQ(Find<QFrame>("Panel1")->geometry(), form->rect());
    // Controls keep their absolute positions and sizes; only the panel grows with the window.
    EXPECT_EQ(Line("Edit1")->geometry(), edit);
    EXPECT_EQ(Button("SpeedButton1")->geometry(), create);
}

// The window cannot be made smaller than its controls need: dragged smaller it stays at
// 660 x 455, and there every control, shown or still hidden, lies whole inside it.
TEST_F(StartTest, TheWindowIsNeverSmallerThanItsControls)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->minimumSize(), QSize(660, 455));
    // A request below the minimum size is clamped by QWidget::resize to 660 x 455.
    form->resize(390, 249);
    QApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(660, 455));
    // The window's rectangle in the panel's coordinates, valid because the panel starts at the
    // window's origin.
    const QRect window(QPoint(0, 0), QSize(660, 455));
    // findChildren also returns hidden widgets, so controls not yet shown are checked too.
    const QList<QWidget*> controls = Find<QFrame>("Panel1")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The lowest and the rightmost among them, hidden until a game is made.
    for (QWidget* lowest : {Find<QWidget>("SpeedButton9"), Find<QWidget>("estadoxogo"), Find<QWidget>("SpeedButton1")})
        EXPECT_TRUE(controls.contains(lowest)) << lowest->objectName().toStdString();
    // QRect::contains with a rectangle requires the whole control inside, not just its corner.
    for (const QWidget* control : controls)
        EXPECT_TRUE(window.contains(control->geometry()))
            << control->objectName().toStdString() << " at " << control->geometry().x() << "," << control->geometry().y()
            << " " << control->width() << "x" << control->height();
}

TEST_F(StartTest, ClosingAtOnceAsksNothingAndFreesTheState)
{
    form->show();
    // close returns true: the window accepted closing without asking anything.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.messages.empty());
    // A click that arrives after the close reaches no freed state and opens no dialog.
    Button("SpeedButton2")->click();
    Button("SpeedButton1")->click();
    // No scripted answers are queued here, so the records stay empty only if no picker was shown.
    EXPECT_TRUE(dialogs.filesShown.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace

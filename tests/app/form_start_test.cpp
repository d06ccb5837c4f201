// The window as it starts: its controls, their look, the keyboard, resizing and closing.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "formfixture.h"

namespace {

using StartTest = FormTest;

TEST_F(StartTest, StateRightAfterStart)
{
    EXPECT_EQ(form->Edit1->text(), QString());
    EXPECT_EQ(form->Edit2->text(), QString());
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("vetrolo.swf"));
    EXPECT_EQ(form->Edit4->text(), QStringLiteral("xogo.html"));
    EXPECT_EQ(form->Edit5->text(), QString());
    EXPECT_EQ(form->corfondo->Color(), 0xFFFFFFu);
    EXPECT_TRUE(form->SpeedButton7->isHidden());
    EXPECT_TRUE(form->SpeedButton8->isHidden());
    EXPECT_FALSE(form->CheckBox1->isChecked());
    ASSERT_TRUE(form->listapreg && form->listatab && form->docxml);
    EXPECT_EQ(form->listapreg->Count(), 0);
    EXPECT_EQ(form->listatab->Count(), 0);
    EXPECT_EQ(form->dirpreg, "");
    EXPECT_EQ(form->dirtab, "");
    EXPECT_EQ(form->barra, "/");
    EXPECT_EQ(form->docxml->Nodes().Count(), 0);
    EXPECT_EQ(form->abrexml.FileName, QString());
    EXPECT_EQ(form->cores.Color, 0x000000u);

    EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quelvor"));
    EXPECT_EQ(form->size(), QSize(660, 455));
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_TRUE(dialogs.messages.empty());
}

struct ControlCase {
    const char* name;
    const char* className;
    const char* text; // caption, initial text, or none
};

TEST_F(StartTest, EveryControlHasItsNameClassAndCaption)
{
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
    ASSERT_EQ(form->Panel1->objectName(), QStringLiteral("Panel1"));
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto matches = form->findChildren<QWidget*>(QLatin1String(c.name));
        ASSERT_EQ(matches.size(), 1);
        QWidget* w = matches.first();
        EXPECT_STREQ(w->metaObject()->className(), c.className);
        EXPECT_EQ(w->parentWidget(), form->Panel1);
        if (!c.text)
            continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    for (QToolButton* picker : {form->SpeedButton2, form->SpeedButton3, form->SpeedButton4, form->SpeedButton6})
        EXPECT_FALSE(picker->icon().isNull()) << picker->objectName().toStdString();
    EXPECT_FALSE(form->SpeedButton5->icon().isNull());
    EXPECT_EQ(form->SpeedButton5->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

// What a mouse pointer and a screen reader learn of the controls that show only a picture.
TEST_F(StartTest, PictureOnlyControlsSayWhatTheyChoose)
{
    const std::pair<QWidget*, const char*> cases[] = {
        {form->SpeedButton2, "Escoller o arquivo coas preguntas"},
        {form->SpeedButton3, "Escoller o arquivo do taboleiro"},
        {form->SpeedButton4, "Escoller o motor do xogo, vetrolo.swf"},
        {form->SpeedButton6, "Escoller o cartafol de destino"},
        {form->corfondo, "Escoller a cor de fondo"},
    };
    for (const auto& [widget, what] : cases) {
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(what));
        EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(what));
    }
}

TEST_F(StartTest, FontsAreVerdanaAtTheirSizes)
{
    struct FontCase {
        QWidget* widget;
        int pixels;
    };
    const FontCase cases[] = {
        {form->Label1, 16}, {form->Label2, 16}, {form->Label3, 16},       {form->Label4, 16},
        {form->Label5, 16}, {form->Label7, 16}, {form->Edit1, 16},        {form->Edit2, 16},
        {form->Edit3, 16},  {form->Edit4, 16},  {form->Edit5, 16},        {form->SpeedButton1, 16},
        {form->Label6, 21}, {form->SpeedButton7, 13},     {form->SpeedButton8, 13}, {form->CheckBox1, 13},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        const QFont font = c.widget->font();
        ASSERT_FALSE(font.families().isEmpty());
        EXPECT_EQ(font.families().first(), QStringLiteral("Verdana"));
        // Where Verdana is missing the system's sans-serif stands in.
        EXPECT_TRUE(font.families().contains(QStringLiteral("sans-serif")));
        EXPECT_EQ(font.pixelSize(), c.pixels);
    }
    EXPECT_EQ(form->Label6->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    // The help button keeps the window's own font.
    EXPECT_FALSE(form->SpeedButton5->testAttribute(Qt::WA_SetFont));
}

TEST_F(StartTest, ButtonsShowTheHandAndTakeNoFocus)
{
    for (QToolButton* b : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4,
                           form->SpeedButton5, form->SpeedButton6, form->SpeedButton7, form->SpeedButton8}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(form->corfondo->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form->corfondo->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->CheckBox1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form->CheckBox1->focusPolicy(), Qt::NoFocus);
}

TEST_F(StartTest, TabMovesThroughTheFiveEditsInOrder)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Edit1->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit1);
    const QWidget* order[] = {form->Edit2, form->Edit3, form->Edit4, form->Edit5, form->Edit1};
    for (const QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
}

TEST_F(StartTest, OnlyTheGameNameCanBeTyped)
{
    for (QLineEdit* e : {form->Edit1, form->Edit2, form->Edit3, form->Edit5}) {
        SCOPED_TRACE(e->objectName().toStdString());
        const QString before = e->text();
        EXPECT_TRUE(e->isReadOnly());
        QTest::keyClicks(e, QStringLiteral("abc"));
        EXPECT_EQ(e->text(), before);
    }
    EXPECT_FALSE(form->Edit4->isReadOnly());
    form->Edit4->selectAll();
    QTest::keyClick(form->Edit4, Qt::Key_Backspace);
    EXPECT_EQ(form->Edit4->text(), QString());
    QTest::keyClicks(form->Edit4, QStringLiteral("mi xogo"));
    EXPECT_EQ(form->Edit4->text(), QStringLiteral("mi xogo"));
}

TEST_F(StartTest, ResizingKeepsThePanelOnAllSidesAndTheControlsInPlace)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_NE(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->Panel1->geometry(), form->rect());
    const QRect edit = form->Edit1->geometry();
    const QRect create = form->SpeedButton1->geometry();
    form->resize(900, 640);
    QApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(900, 640));
    EXPECT_EQ(form->Panel1->geometry(), form->rect());
    EXPECT_EQ(form->Edit1->geometry(), edit);
    EXPECT_EQ(form->SpeedButton1->geometry(), create);
}

TEST_F(StartTest, ClosingAtOnceAsksNothingAndFreesTheState)
{
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(form->listapreg);
    EXPECT_FALSE(form->listatab);
    EXPECT_FALSE(form->docxml);
    // A click that arrives after the close reaches no freed state and opens no dialog.
    form->SpeedButton2->click();
    form->SpeedButton1->click();
    EXPECT_TRUE(dialogs.filesShown.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace

// The engine, destination and colour pickers, help, and the game-folder button.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "formfixture.h"

namespace {

using PickerTest = FormTest;

TEST_F(PickerTest, EngineChoiceStaysWhenTheNextUseIsCancelled)
{
    const QString engine = Path(QStringLiteral("motores/outro.SWF"));
    dialogs.fileAnswers = {engine, std::nullopt};
    Button("SpeedButton4")->click();
    EXPECT_EQ(Line("Edit3")->text(), engine);
    Button("SpeedButton4")->click();
    EXPECT_EQ(Line("Edit3")->text(), engine);

    ASSERT_EQ(dialogs.filesShown.size(), 2u);
    for (const auto& shown : dialogs.filesShown)
        EXPECT_EQ(shown.filter, QStringLiteral("*.swf|*.SWF;*.swf|*.*|*.*"));
    EXPECT_EQ(dialogs.filesShown[0].fileName, QString());
    EXPECT_EQ(dialogs.filesShown[1].fileName, engine);
    // The engine is not looked at: it need not even exist.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PickerTest, TheThreeFilePickersShareOneDialog)
{
    const QString questions = Write(QStringLiteral("p/preguntas.xml"), "<xogo a=\"1\"/>");
    dialogs.fileAnswers = {questions, std::nullopt, std::nullopt};
    Button("SpeedButton2")->click();
    Button("SpeedButton4")->click();
    Button("SpeedButton3")->click();
    ASSERT_EQ(dialogs.filesShown.size(), 3u);
    EXPECT_EQ(dialogs.filesShown[1].fileName, questions);
    EXPECT_EQ(dialogs.filesShown[2].fileName, questions);
    // Each picker sets its own filter: the engine's does not stay for the board file.
    EXPECT_EQ(dialogs.filesShown[0].filter, QStringLiteral("*.xml|*.xml;*.XML|*.*|*.*"));
    EXPECT_EQ(dialogs.filesShown[1].filter, QStringLiteral("*.swf|*.SWF;*.swf|*.*|*.*"));
    EXPECT_EQ(dialogs.filesShown[2].filter, QStringLiteral("*.xml|*.xml;*.XML|*.*|*.*"));
    EXPECT_EQ(Line("Edit3")->text(), QStringLiteral("vetrolo.swf"));
    EXPECT_EQ(Line("Edit2")->text(), QString());
}

TEST_F(PickerTest, DestinationChoiceStaysWhenTheNextUseIsCancelled)
{
    const QString folder = Path(QStringLiteral("destino"));
    dialogs.folderAnswers = {folder, std::nullopt};
    Button("SpeedButton6")->click();
    EXPECT_EQ(Line("Edit5")->text(), folder);
    Button("SpeedButton6")->click();
    EXPECT_EQ(Line("Edit5")->text(), folder);
    ASSERT_EQ(dialogs.foldersShown.size(), 2u);
    EXPECT_EQ(dialogs.foldersShown[1], folder);
}

TEST_F(PickerTest, ColourDialogOpensOnItsOwnColourWithTheTwentyPresets)
{
    constexpr TColor red = 0x0000FF;
    dialogs.colourAnswers = {red, std::nullopt};
    QTest::mouseClick(Colour(), Qt::LeftButton);
    EXPECT_EQ(Colour()->Color(), red);
    QTest::mouseClick(Colour(), Qt::LeftButton);
    EXPECT_EQ(Colour()->Color(), red);
    EXPECT_EQ(Colour()->palette().color(QPalette::Window), QColor(255, 0, 0));

    ASSERT_EQ(dialogs.coloursShown.size(), 2u);
    // Black on the first use although the panel is white; then the last colour accepted.
    EXPECT_EQ(dialogs.coloursShown[0].Color, 0x000000u);
    EXPECT_EQ(dialogs.coloursShown[1].Color, red);

    // Black, maroon, green, olive, navy, purple, teal, grey, silver, red, lime, yellow,
    // blue, fuchsia, aqua, white, money green, sky blue, cream, medium grey.
    const QColor presets[ColourPresetCount] = {
        QColor(0x00, 0x00, 0x00), QColor(0x80, 0x00, 0x00), QColor(0x00, 0x80, 0x00), QColor(0x80, 0x80, 0x00),
        QColor(0x00, 0x00, 0x80), QColor(0x80, 0x00, 0x80), QColor(0x00, 0x80, 0x80), QColor(0x80, 0x80, 0x80),
        QColor(0xC0, 0xC0, 0xC0), QColor(0xFF, 0x00, 0x00), QColor(0x00, 0xFF, 0x00), QColor(0xFF, 0xFF, 0x00),
        QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF),
        QColor(0xC0, 0xDC, 0xC0), QColor(0xA6, 0xCA, 0xF0), QColor(0xFF, 0xFB, 0xF0), QColor(0xA0, 0xA0, 0xA4),
    };
    for (int i = 0; i < ColourPresetCount; ++i) {
        const TColor c = dialogs.coloursShown[0].CustomColors[static_cast<std::size_t>(i)];
        EXPECT_EQ(QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c >> 16)),
                  presets[i])
            << "preset " << i;
    }
}

TEST_F(PickerTest, AClickThatLeavesThePanelIsNoClick)
{
    // Pressed on the panel, released outside it: no dialog (none is scripted).
    QTest::mousePress(Colour(), Qt::LeftButton);
    QTest::mouseRelease(Colour(), Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_TRUE(dialogs.coloursShown.empty());
}

class HelpTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        saved = QDir::currentPath();
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("actual"))));
        ASSERT_TRUE(QDir::setCurrent(Path(QStringLiteral("actual"))));
    }
    void TearDown() override { QDir::setCurrent(saved); }
    QString saved;
};

TEST_F(HelpTest, OpensThePageInTheCurrentDirectory)
{
    const QString page = Write(QStringLiteral("actual/quelvor.html"), "<html></html>");
    Button("SpeedButton5")->click();
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(QFileInfo(dialogs.opened[0]).canonicalFilePath(), QFileInfo(page).canonicalFilePath());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Started from another folder, the program finds its page beside itself, where the package
// puts it; a folder of that name is no page; with none anywhere, it says so.
TEST_F(HelpTest, ThenBesideTheProgramAndElseItSaysSo)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("actual/quelvor.html"))));
    const QString beside = Write(QStringLiteral("programa/quelvor.html"), "<html></html>");
    Button("SpeedButton5")->click();
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(QFileInfo(dialogs.opened[0]).canonicalFilePath(), QFileInfo(beside).canonicalFilePath());

    ASSERT_TRUE(QFile::remove(beside));
    Button("SpeedButton5")->click();
    EXPECT_EQ(dialogs.opened.size(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Non se atopou a páxina de axuda quelvor.html")))
        << dialogs.messages[0].text.toStdString();
    // F1 asks for it too.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(dialogs.messages.size(), 2u);
}

// "Ver cartafol do xogo" is there for a game made, and opens that game's folder, not whatever
// the destination now reads; a folder deleted since is said.
TEST_F(PickerTest, GameFolderButtonOpensTheLastGamesFolder)
{
    Button("SpeedButton7")->click();
    EXPECT_TRUE(dialogs.opened.empty());
    const QString built = Path(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(built));
    Write(QStringLiteral("programa/vetrolo.swf"), "FWS\x0a stand-in");
    const QString questions = Write(QStringLiteral("p/preguntas.xml"), "<xogo t='1'/>");
    const QString board = Write(QStringLiteral("p/taboleiro.xml"), "<config/>");
    dialogs.fileAnswers = {questions, board};
    dialogs.folderAnswers = {built, Path(QStringLiteral("outro"))};
    Button("SpeedButton2")->click();
    Button("SpeedButton3")->click();
    Button("SpeedButton6")->click();
    Button("SpeedButton1")->click();
    ASSERT_FALSE(Button("SpeedButton7")->isHidden());
    Button("SpeedButton6")->click(); // another destination, where no game is yet
    Button("SpeedButton7")->click();
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0], built);

    ASSERT_TRUE(QDir(built).removeRecursively());
    Button("SpeedButton7")->click();
    EXPECT_EQ(dialogs.opened.size(), 1u);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages.back().text.startsWith(QStringLiteral("O cartafol do xogo xa non existe:\n") + built))
        << dialogs.messages.back().text.toStdString();
}

} // namespace

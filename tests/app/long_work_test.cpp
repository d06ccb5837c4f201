// Long work in the window: "Crear xogo" and "Publicar…" while the window paints, and stopped.
//
// Long work in the window: "Crear xogo" and "Publicar…" run while the window paints, can be
// stopped, and stop when the window closes; what a published game is told.
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "formfixture.h"
#include "publish.h"

namespace {

class LongWorkTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        Write(QStringLiteral("programa/vetrolo.swf"), "FWS\x0a stand-in engine");
        Write(QStringLiteral("programa/ruffle/ruffle.js"), "/* player */");
        Write(QStringLiteral("programa/scorm/quelvor-scorm.js"), "/* runtime */");
        for (const char* schema : ScormSchemaNames)
            Write(QStringLiteral("programa/scorm/") + QString::fromLatin1(schema), "<xsd:schema/>");
        Write(QStringLiteral("fonte/imaxes/gato.png"), Media("png", "gato"));
        questions = Write(QStringLiteral("fonte/preguntas.xml"),
                          "<xogo t='1'><preguntas><pregunta><imaxe>imaxes/gato.png</imaxe></pregunta></preguntas></xogo>");
        board = Write(QStringLiteral("fonte/taboleiro.xml"), "<config/>");
        destination = Path(QStringLiteral("xogos/animais"));
        ASSERT_TRUE(QDir().mkpath(destination));
        form = std::make_unique<TForm1>(dialogs, programDir);
        dialogs.fileAnswers = {questions, board};
        dialogs.folderAnswers = {destination};
        Button("SpeedButton2")->click();
        Button("SpeedButton3")->click();
        Button("SpeedButton6")->click();
    }

    QString questions, board, destination;
};

// "Cancelar" stops the copying: no page, no cut file, and the report says the game was not
// finished; there is then no game to try, open or publish.
TEST_F(LongWorkTest, ACancelledGameIsSaidUnfinished)
{
    dialogs.cancelAfterUpdates = 0; // "Cancelar" pressed as soon as the dialog shows
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.progress.size(), 1u);
    EXPECT_EQ(dialogs.progress[0]->title, QStringLiteral("Crear xogo"));
    EXPECT_FALSE(QFile::exists(destination + QStringLiteral("/xogo.html")));
    for (const auto& [name, bytes] : FilesUnder(destination))
        EXPECT_FALSE(name.contains(QStringLiteral(".quelvor-"))) << name.toStdString();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("O xogo non se rematou.")))
        << dialogs.messages[0].text.toStdString();
    for (const char* after : {"SpeedButton7", "SpeedButton8", "SpeedButton9"})
        EXPECT_TRUE(Button(after)->isHidden()) << after;

    // Not cancelled, the same inputs make the whole game.
    dialogs.cancelAfterUpdates = -1;
    dialogs.messages.clear();
    Button("SpeedButton1")->click();
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/xogo.html")));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(Button("SpeedButton9")->isHidden());
}

// Closing the window while a game is being made asks nothing: the work stops safely, and the
// window closes once it has.
TEST_F(LongWorkTest, ClosingDuringTheWorkStopsItAndCloses)
{
    Write(QStringLiteral("fonte/imaxes/grande.png"), Media("png", QByteArray(96 << 20, 'x')));
    Write(QStringLiteral("fonte/preguntas.xml"),
          "<xogo t='1'><preguntas><pregunta><imaxe>imaxes/grande.png</imaxe></pregunta></preguntas></xogo>");
    form->show();
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    Button("SpeedButton1")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.messages.empty()) << "a window closed asks nothing, and says nothing";
    // Stopped or done, never half-done: a page only for a game whose copies are whole.
    for (const auto& [name, bytes] : FilesUnder(destination))
        EXPECT_FALSE(name.contains(QStringLiteral(".quelvor-"))) << name.toStdString();
    if (QFile::exists(destination + QStringLiteral("/xogo.html"))) {
        EXPECT_EQ(FilesUnder(destination)[QStringLiteral("xogopreg/grande.png")].size(), (96 << 20) + 8);
    }
    // And the window, closed, starts nothing more.
    Button("SpeedButton1")->click();
    EXPECT_LE(dialogs.progress.size(), 1u);
}

// "Publicar…" offers the two kinds of package, beside the game folder and named after the
// game, and says where the package is and how to use it.
TEST_F(LongWorkTest, PublishingSaysWhereThePackageIsAndHowToUseIt)
{
    Button("SpeedButton1")->click();
    ASSERT_FALSE(Button("SpeedButton9")->isHidden());
    const QString scorm = QStringLiteral("Paquete SCORM para a aula virtual (*.zip)");
    const QString zip = QStringLiteral("Arquivo zip para un servidor web (*.zip)");
    const QString package = Path(QStringLiteral("xogos/animais-aula.zip"));
    dialogs.saveAnswers = {std::make_pair(package, scorm)};
    Button("SpeedButton9")->click();
    ASSERT_EQ(dialogs.savesShown.size(), 1u);
    EXPECT_EQ(dialogs.savesShown[0].Title, QStringLiteral("Publicar o xogo"));
    EXPECT_EQ(dialogs.savesShown[0].Filters, (QStringList{scorm, zip}));
    EXPECT_EQ(dialogs.savesShown[0].Directory, Path(QStringLiteral("xogos")));
    EXPECT_EQ(dialogs.savesShown[0].FileName, QStringLiteral("xogo-aula-virtual.zip"));
    EXPECT_EQ(dialogs.savesShown[0].FilterFileNames,
              (QStringList{QStringLiteral("xogo-aula-virtual.zip"), QStringLiteral("xogo-web.zip")}));
    EXPECT_TRUE(QFile::exists(package));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Publicouse o xogo «xogo» en:\n") + package))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("«Engadir unha actividade ou un recurso» → «Paquete SCORM»")));

    // A zip, without its extension typed; and the game lacking a file, which is said.
    ASSERT_TRUE(QFile::remove(destination + QStringLiteral("/xogopreg/gato.png")));
    dialogs.messages.clear();
    dialogs.saveAnswers = {std::make_pair(Path(QStringLiteral("xogos/web")), zip)};
    Button("SpeedButton9")->click();
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("xogos/web.zip"))));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Nun servidor web")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Pero o xogo está incompleto.")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("xogopreg/gato.png")));
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Warning);

    // Into the game folder itself: refused in Galician, nothing written.
    dialogs.messages.clear();
    dialogs.saveAnswers = {std::make_pair(destination + QStringLiteral("/dentro.zip"), zip)};
    Button("SpeedButton9")->click();
    EXPECT_FALSE(QFile::exists(destination + QStringLiteral("/dentro.zip")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Non se publicou o xogo:\no paquete non pode ir dentro")))
        << dialogs.messages[0].text.toStdString();
}

} // namespace

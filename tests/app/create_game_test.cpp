// "Crear xogo" through the window: the input check, a whole game, and what is reported.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "formfixture.h"
#include "testsounds.h"

namespace {

class CreateGameTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        engine = Write(QStringLiteral("programa/vetrolo.swf"), "FWS\x0a stand-in engine");
        Write(QStringLiteral("fonte/sons/ola.mp3"), Media("mp3", "ola"));
        Write(QStringLiteral("fonte/imaxes/gato.png"), Media("png", "gato"));
        Write(QStringLiteral("fonte/sons/miau.mp3"), Media("mp3", "miau"));
        Write(QStringLiteral("fonte/sons/ben.mp3"), Media("mp3", "ben"));
        Write(QStringLiteral("fonte/taboleiro/fondo.jpg"), Media("jpg", "fondo"));
        Write(QStringLiteral("fonte/taboleiro/fichas/vermella.png"), Media("png", "vermella"));
        questionsText = "<xogo titulo=\"Animais\"><intro son=\"sons/ola.mp3\"/><preguntas><pregunta>"
                        "<imaxe>imaxes/gato.png</imaxe><son>sons/miau.mp3</son><ben son=\"sons/ben.mp3\"/>"
                        "</pregunta></preguntas></xogo>";
        boardText = "<config><imaxefondo>fondo.jpg</imaxefondo>"
                    "<peza1><imaxe>fichas/vermella.png</imaxe></peza1></config>";
        questions = Write(QStringLiteral("fonte/preguntas.xml"), questionsText);
        board = Write(QStringLiteral("fonte/taboleiro/taboleiro.xml"), boardText);
        destination = Path(QStringLiteral("destino"));
        ASSERT_TRUE(QDir().mkpath(destination));
    }

    // Fills every input through the window's own pickers.
    void PickAll()
    {
        dialogs.fileAnswers = {questions, board};
        dialogs.folderAnswers = {destination};
        Button("SpeedButton2")->click();
        Button("SpeedButton3")->click();
        Button("SpeedButton6")->click();
        ASSERT_TRUE(dialogs.messages.empty());
    }

    QString engine, questions, board, destination;
    QByteArray questionsText, boardText;
};

// An empty input makes nothing, and the window says which input is missing.
TEST_F(CreateGameTest, AnEmptyFieldMakesNothingAndIsNamed)
{
    const char* const named[] = {"o arquivo coas preguntas", "o arquivo do taboleiro", "o motor", "o seu nome",
                                 "o cartafol de destino"};
    for (int empty = 0; empty < 5; ++empty) {
        SCOPED_TRACE(empty);
        dialogs = TScriptedDialogs{};
        form = std::make_unique<TForm1>(dialogs, programDir);
        PickAll();
        QLineEdit* edits[] = {Line("Edit1"), Line("Edit2"), Line("Edit3"), Line("Edit4"), Line("Edit5")};
        edits[empty]->setText(QString());
        Button("SpeedButton1")->click();
        EXPECT_TRUE(FilesUnder(destination).empty());
        EXPECT_TRUE(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Para crear o xogo falta ") +
                                                         QString::fromUtf8(named[empty])))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(Button("SpeedButton7")->isHidden());
        EXPECT_TRUE(Button("SpeedButton8")->isHidden());
    }
}

TEST_F(CreateGameTest, BuildsTheWholeGameFolder)
{
    PickAll();
    Line("Edit4")->setText(QStringLiteral("animais.html"));
    dialogs.colourAnswers = {0x030201}; // red 1, green 2, blue 3
    QTest::mouseClick(Colour(), Qt::LeftButton);
    Button("SpeedButton1")->click();

    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(Button("SpeedButton7")->isHidden());

    std::map<QString, QByteArray> expected{
        {QStringLiteral("vetrolo.swf"), "FWS\x0a stand-in engine"},
        {QStringLiteral("animaispreg/preguntas.xml"), questionsText},
        {QStringLiteral("animaistaboleiro/taboleiro.xml"), boardText},
        {QStringLiteral("animaispreg/ola.mp3"), Media("mp3", "ola")},
        {QStringLiteral("animaispreg/gato.png"), Media("png", "gato")},
        {QStringLiteral("animaispreg/miau.mp3"), Media("mp3", "miau")},
        {QStringLiteral("animaispreg/ben.mp3"), Media("mp3", "ben")},
        {QStringLiteral("animaistaboleiro/fondo.jpg"), Media("jpg", "fondo")},
        {QStringLiteral("animaistaboleiro/vermella.png"), Media("png", "vermella")},
    };
    expected[QStringLiteral("animais.html")] =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"es\" lang=\"es\"> \r\n"
        "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" /> \r\n"
        "<title>Xogo</title> \r\n"
        "<style>html, body{height:100%;width:100%;margin:0;}</style></head>\r\n"
        "<body bgcolor=\"#010203\">\r\n"
        "<object type=\"application/x-shockwave-flash\" data=\"vetrolo.swf\" width=\"100%\" height=\"100%\" "
        "id=\"vetrolo\" align=\"middle\">\r\n"
        "<param name=\"allowScriptAccess\" value=\"always\" />\r\n"
        "<param name=\"movie\" value=\"vetrolo.swf\" />\r\n"
        "<param name=\"quality\" value=\"high\" />\r\n"
        "<param name=\"bgcolor\" value=\"#010203\" /> \r\n"
        "<param name=\"FlashVars\" value=\"xogo=animaistaboleiro/taboleiro.xml&preguntas=animaispreg/preguntas.xml\">\r\n"
        "</object> \r\n"
        "</body></html>\r\n";
    const std::map<QString, QByteArray> made = FilesUnder(destination);
    std::vector<std::string> madeNames, expectedNames;
    for (const auto& entry : made)
        madeNames.push_back(entry.first.toStdString());
    for (const auto& entry : expected)
        expectedNames.push_back(entry.first.toStdString());
    EXPECT_EQ(madeNames, expectedNames);
    for (const auto& [name, bytes] : expected)
        if (made.count(name)) {
            EXPECT_EQ(made.at(name).toStdString(), bytes.toStdString()) << name.toStdString();
        }

    // The folder button opens what was made.
    Button("SpeedButton7")->click();
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0], destination);
}

TEST_F(CreateGameTest, MissingMediaAreReportedOnce)
{
    // One name that exists nowhere, and an empty element that names the folder itself.
    questions = Write(QStringLiteral("fonte/preguntas.xml"),
                      "<xogo titulo=\"a\"><intro son=\"sons/falta.mp3\"/><preguntas><pregunta>"
                      "<imaxe></imaxe><son>sons/miau.mp3</son></pregunta></preguntas></xogo>");
    PickAll();
    Button("SpeedButton1")->click();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    const auto& message = dialogs.messages[0];
    EXPECT_EQ(message.caption, QStringLiteral("vimbrasto"));
    EXPECT_TRUE(message.text.contains(Path(QStringLiteral("fonte/sons/falta.mp3")))) << message.text.toStdString();
    for (const QString& line : message.text.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.endsWith(QStringLiteral("fonte/"))) << line.toStdString();
    EXPECT_FALSE(message.text.contains(QStringLiteral("miau.mp3"))) << message.text.toStdString();
    // The game was still made, and can be opened.
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/xogopreg/miau.mp3")));
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/xogo.html")));
    EXPECT_FALSE(Button("SpeedButton7")->isHidden());
}

TEST_F(CreateGameTest, AMissingEngineIsReported)
{
    ASSERT_TRUE(QFile::remove(engine));
    PickAll();
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(engine)) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/xogo.html")));
}

TEST_F(CreateGameTest, APageThatCannotBeWrittenIsReportedAndTheWindowGoesOn)
{
    PickAll();
    // A folder where the page should go.
    ASSERT_TRUE(QDir().mkpath(destination + QStringLiteral("/xogo.html")));
    Button("SpeedButton1")->click();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("vimbrasto"));
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Critical);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("xogo.html"))) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(Button("SpeedButton7")->isHidden());
    EXPECT_TRUE(Button("SpeedButton8")->isHidden());
    // Every copy came before the page.
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/xogotaboleiro/vermella.png")));

    // Once the way is clear, the same window makes the game.
    ASSERT_TRUE(QDir(destination + QStringLiteral("/xogo.html")).removeRecursively());
    Button("SpeedButton1")->click();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(QFileInfo(destination + QStringLiteral("/xogo.html")).isFile());
    EXPECT_FALSE(Button("SpeedButton7")->isHidden());
    EXPECT_FALSE(Button("SpeedButton8")->isHidden());
}

// A board file picked with the questions button (no message at the pick, as the pickers
// go) gives a game without the questions' media: the report after "Crear xogo" says so.
TEST_F(CreateGameTest, AnXMLFileWithAnotherRootIsNamedInTheReport)
{
    dialogs.fileAnswers = {board, board};
    dialogs.folderAnswers = {destination};
    Button("SpeedButton2")->click();
    Button("SpeedButton3")->click();
    Button("SpeedButton6")->click();
    EXPECT_TRUE(dialogs.messages.empty());
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString& text = dialogs.messages[0].text;
    EXPECT_TRUE(text.contains(board + QStringLiteral(" (debe comezar por <xogo>)"))) << text.toStdString();
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Warning);
    EXPECT_FALSE(Button("SpeedButton7")->isHidden());

    // Picked again with the right button, the game is whole; all there is to say is that its
    // page replaced the one that named the other XML file.
    dialogs.fileAnswers = {questions};
    Button("SpeedButton2")->click();
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("O xogo creouse, pero convén revisar isto.\n\n"
                                                       "Substituíuse a páxina doutro xogo do mesmo nome: ") +
                                            destination + QStringLiteral("/xogo.html"));
}

// A file the reader refused is said at the pick, and again in the report of the game built
// from it, which then lacks whatever the file names.
TEST_F(CreateGameTest, AnXMLFileThatDidNotLoadIsNamedInTheReport)
{
    board = Write(QStringLiteral("fonte/taboleiro/taboleiro.xml"), "<config><logo>fondo.jpg</config>");
    dialogs.fileAnswers = {questions, board};
    dialogs.folderAnswers = {destination};
    Button("SpeedButton2")->click();
    Button("SpeedButton3")->click();
    Button("SpeedButton6")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Erro no arquivo :") + board);
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.contains(
        QStringLiteral("Estes arquivos XML non se puideron ler, así que non se buscaron os arquivos que nomean:\n  ") + board))
        << dialogs.messages[1].text.toStdString();
}

// The page is not written over one of the author's files, and the reason is Galician.
TEST_F(CreateGameTest, ThePageIsNotWrittenOverTheAuthorsFile)
{
    // The author keeps the questions file in the destination, under the page's name.
    questions = Write(QStringLiteral("destino/xogo.html"), questionsText);
    PickAll();
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Critical);
    // Said before anything is written: nothing else comes into the destination.
    EXPECT_EQ(dialogs.messages[0].text.toStdString(),
              (QStringLiteral("Non se puido escribir a páxina de inicio do xogo:\n") + questions +
               QStringLiteral("\né un dos arquivos de orixe do xogo; quedou como estaba."))
                  .toStdString());
    QFile file(questions);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), questionsText);
    EXPECT_EQ(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("xogo.html")});
    EXPECT_TRUE(Button("SpeedButton7")->isHidden());
}

TEST_F(CreateGameTest, AFailedCopyIsToldInGalician)
{
    PickAll();
    // A folder stands where a picture goes.
    ASSERT_TRUE(QDir().mkpath(destination + QStringLiteral("/xogopreg/gato.png")));
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(Path(QStringLiteral("fonte/imaxes/gato.png")) + QStringLiteral(" → ") +
                                                  destination + QStringLiteral("/xogopreg/gato.png (no seu lugar hai un cartafol)")))
        << dialogs.messages[0].text.toStdString();
}

// Media the engine cannot load, and a name that lies about its kind, named in the report.
TEST_F(CreateGameTest, MediaTheEngineCannotLoadAreNamed)
{
    const auto fixture = [](const char* name) {
        QFile file(QStringLiteral(QUELVOR_MEDIA_FIXTURES "/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    Write(QStringLiteral("fonte/sons/ola.mp3"), fixture("sound.wav"));        // a WAV sound
    Write(QStringLiteral("fonte/sons/miau.mp3"), fixture("sound.ogg"));       // an Ogg sound
    Write(QStringLiteral("fonte/imaxes/gato.png"), fixture("picture.bmp"));   // a BMP picture
    Write(QStringLiteral("fonte/taboleiro/fondo.jpg"), fixture("picture.png")); // a PNG named .jpg
    PickAll();
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString p = Path(QStringLiteral("fonte"));
    const QStringList expected{
        QStringLiteral("O xogo creouse, pero está incompleto."),
        QString(),
        QStringLiteral("O motor non pode cargar estes arquivos:"),
        QStringLiteral("  ") + p + QStringLiteral("/imaxes/gato.png (é unha imaxe BMP; o motor só mostra imaxes JPEG, PNG e GIF "
                                                  "e animacións Flash)"),
        QStringLiteral("  ") + p + QStringLiteral("/sons/miau.mp3 (é un son Ogg; o motor só reproduce sons MP3)"),
        QStringLiteral("  ") + p + QStringLiteral("/sons/ola.mp3 (é un son WAV; o motor só reproduce sons MP3)"),
        QString(),
        QStringLiteral("A extensión destes arquivos non corresponde ao seu contido:"),
        QStringLiteral("  ") + p + QStringLiteral("/taboleiro/fondo.jpg (é unha imaxe PNG coa extensión .jpg; cámbielle a extensión a .png e cambie tamén o nome no arquivo XML)"),
    };
    EXPECT_EQ(dialogs.messages[0].text.split(QLatin1Char('\n')), expected) << dialogs.messages[0].text.toStdString();
    // Copied all the same.
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/xogopreg/ola.mp3")));
    EXPECT_FALSE(Button("SpeedButton7")->isHidden());
}

// A name that lies about a kind the engine loads all the same: the game is complete, and the
// author is told what to look at, not that something is missing.
TEST_F(CreateGameTest, AMisnamedFileAloneLeavesTheGameComplete)
{
    QFile png(QStringLiteral(QUELVOR_MEDIA_FIXTURES "/picture.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    Write(QStringLiteral("fonte/taboleiro/fondo.jpg"), png.readAll());
    PickAll();
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("O xogo creouse, pero convén revisar isto.\n\n"
                             "A extensión destes arquivos non corresponde ao seu contido:\n  ") +
                  Path(QStringLiteral("fonte/taboleiro/fondo.jpg")) + QStringLiteral(" (é unha imaxe PNG coa extensión .jpg; cámbielle a extensión a .png e cambie tamén o nome no arquivo XML)"));
}

// A sound the engine plays at the wrong speed leaves the game complete, and the report says
// which and what to do, as check and build say it; one at 22.05 kHz is said nothing of.
TEST_F(CreateGameTest, ASoundAtTheWrongSpeedIsNamedAndTheGameIsComplete)
{
    MakeToneMP3(Path(QStringLiteral("fonte/sons/miau.mp3")).toStdString(), {48000, 2, TEncoder::FFmpeg, 128, true});
    MakeToneMP3(Path(QStringLiteral("fonte/sons/ola.mp3")).toStdString(), {22050, 1, TEncoder::Lame, 32});
    PickAll();
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("O xogo creouse, pero convén revisar isto.\n\n"
                             "O xogo reproduce estes sons á velocidade errada:\n  ") +
                  Path(QStringLiteral("fonte/sons/miau.mp3")) +
                  QStringLiteral(" (é un son MP3 de 48 kHz; tráiao de novo con quelvor-cli import, que o deixa en 44,1 kHz)"));
    QFile copy(destination + QStringLiteral("/xogopreg/miau.mp3")), original(Path(QStringLiteral("fonte/sons/miau.mp3")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
}

} // namespace

namespace {

// A game name that would put the game outside the destination is refused in Galician before
// anything is written, naming the characters a game name cannot hold.
TEST_F(CreateGameTest, AGameNameThatLeavesTheDestinationIsRefused)
{
    PickAll();
    for (const QString& name : {QStringLiteral("../notas"), QStringLiteral("a\\b"), QStringLiteral(".html")}) {
        SCOPED_TRACE(name.toStdString());
        dialogs.messages.clear();
        Line("Edit4")->setText(name);
        Button("SpeedButton1")->click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const QString& text = dialogs.messages[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("O nome do xogo «") + name + QStringLiteral("» non "))) << text.toStdString();
        if (name != QStringLiteral(".html")) {
            EXPECT_TRUE(text.contains(QStringLiteral("«/», «\\» nin «:»"))) << text.toStdString();
        }
        EXPECT_TRUE(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("notas.html"))));
        EXPECT_TRUE(Button("SpeedButton7")->isHidden());
    }
}

} // namespace

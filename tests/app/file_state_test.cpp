// What the window says of each picked file, at once and as the author edits it.
//
// What the window says of each picked file at once, and as the author edits it: the state
// lines, the "Arquivos do xogo" dialog, a file read again when it changes, and the engine row.
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include "formfixture.h"
#include "mediareport.h"
#include "testsounds.h"

namespace {

class FileStateTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        Write(QStringLiteral("programa/vetrolo.swf"), "FWS\x0a stand-in engine");
        Write(QStringLiteral("xogo/sons/ola.mp3"), Media("mp3", "ola"));
        Write(QStringLiteral("xogo/imaxes/gato.png"), Media("png", "gato"));
        Write(QStringLiteral("xogo/sons/voz.wav"), QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
        Write(QStringLiteral("xogo/sons/a#b.mp3"), Media("mp3", "a#b"));
        form = std::make_unique<TForm1>(dialogs, programDir); // with the engine now beside it
    }

    QString pickQuestions(const QByteArray& text, const QString& name = QStringLiteral("xogo/preguntas.xml"))
    {
        const QString file = Write(name, text);
        dialogs.fileAnswers.push_back(file);
        Button("SpeedButton2")->click();
        return file;
    }
};

// Right after a pick, one short line says what the file lacks, or that it lacks nothing.
TEST_F(FileStateTest, APickShowsWhatTheFileLacks)
{
    struct TCase {
        const char* what;
        QByteArray text;
        const char* state;
    };
    const TCase cases[] = {
        {"one medium, there", "<xogo t='1'><intro son='sons/ola.mp3'/></xogo>", "1 arquivo, presente"},
        {"every medium there",
         "<xogo t='1'><intro son='sons/ola.mp3'/><preguntas><pregunta><imaxe>imaxes/gato.png</imaxe></pregunta>"
         "</preguntas></xogo>",
         "2 arquivos, todos presentes"},
        {"two missing, one the engine cannot load",
         "<xogo t='1'><intro son='sons/voz.wav'/><ben son='sons/none.mp3'/><preguntas><pregunta>"
         "<imaxe>imaxes/none.png</imaxe><imaxe>imaxes/gato.png</imaxe></pregunta></preguntas></xogo>",
         "4 arquivos: 2 non existen, 1 non serve"},
        {"a folder for a name", "<xogo t='1'><preguntas><pregunta><imaxe>imaxes</imaxe></pregunta></preguntas></xogo>",
         "1 arquivo: 1 non existe"},
        {"a name the web cannot ask for", "<xogo t='1'><intro son='sons/a#b.mp3'/></xogo>", "1 arquivo: 1 non serve"},
        {"names nothing", "<xogo t='1'/>", "Non nomea ningún arquivo"},
        {"a board file", "<config><logo>imaxes/gato.png</logo></config>", "Non é un arquivo de preguntas"},
        {"a fault on line 2", "<xogo t='1'>\n<intro></xogo>", "Erro no arquivo (liña 2)"},
        {"a root without attributes that names media", "<xogo><intro son='sons/ola.mp3'/></xogo>",
         "<xogo> sen atributos: non se buscou 1 arquivo"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        pickQuestions(c.text);
        EXPECT_EQ(State("estadopreg"), QString::fromUtf8(c.state));
        const QString accessible = Button("estadopreg")->accessibleName();
        EXPECT_EQ(accessible, QStringLiteral("Estado do arquivo coas preguntas: ") + QString::fromUtf8(c.state));
        EXPECT_FALSE(Button("estadopreg")->icon().isNull()) << "a mark beside the words";
    }
}

// A click on the state shows every entry: its name as written, its line, picture or sound,
// its state with the reason; problems first; a picture Qt can show, shown small.
// A file the reader refuses: the line keeps its few words, and says what to change, in
// Galician, where there is room for it: its tooltip, and what a click on it shows.
TEST_F(FileStateTest, AReaderErrorSaysWhatToChange)
{
    const struct {
        QByteArray text;
        const char* state;
        const char* explained;
    } cases[] = {
        {"<xogo t='1>\n<intro/>\n</xogo>\n", "Erro no arquivo (liña 4)",
         "Falta unha comiña (\") ao principio ou ao final do valor dun atributo."},
        {"<xogo t='1'>\n<preguntas>\n<pregunta>\n</pregunt>\n</preguntas>\n</xogo>\n", "Erro no arquivo (liña 4)",
         "Esta etiqueta de peche non pecha a etiqueta aberta, <pregunta>, da liña 3: ten que ser </pregunta>, escrita "
         "igual, maiúsculas incluídas."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const QString file = pickQuestions(c.text);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Erro no arquivo :") + file); // the pick's own message
        EXPECT_EQ(State("estadopreg"), QString::fromUtf8(c.state));
        const QString explained = QString::fromUtf8(c.explained);
        EXPECT_TRUE(Button("estadopreg")->toolTip().startsWith(explained)) << Button("estadopreg")->toolTip().toStdString();
        EXPECT_TRUE(Button("estadopreg")->toolTip().endsWith(QStringLiteral("(Alt+1)")));
        EXPECT_EQ(Button("estadopreg")->accessibleDescription(), explained);
        dialogs.messages.clear();
        Button("estadopreg")->click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString::fromUtf8(c.state) + QStringLiteral(": ") + file +
                                                        QStringLiteral("\n\n") + explained + QStringLiteral("\n\n")))
            << dialogs.messages[0].text.toStdString();
        dialogs.messages.clear();
    }
    // Mended, the line says no more than before.
    pickQuestions("<xogo t='1'><intro son='sons/ola.mp3'/></xogo>");
    EXPECT_EQ(Button("estadopreg")->accessibleDescription(), QString());
    EXPECT_FALSE(Button("estadopreg")->toolTip().contains(QStringLiteral("comiña")));
}

TEST_F(FileStateTest, TheDialogListsEveryEntryProblemsFirst)
{
    pickQuestions("<xogo t='1'>\n<intro son='sons/ola.mp3'/>\n<ben son='sons/voz.wav'/>\n<preguntas><pregunta>\n"
                  "<imaxe>imaxes/gato.png</imaxe>\n<imaxe>imaxes/none.png</imaxe>\n</pregunta></preguntas></xogo>\n");
    const std::vector<TGameFileRow> rows = FilesShownBy("estadopreg");
    ASSERT_EQ(dialogs.gameFiles.size(), 1u);
    EXPECT_EQ(dialogs.gameFiles[0].title, QStringLiteral("Arquivos do xogo: preguntas.xml"));
    const QString d = QString::fromStdString(Folder(QStringLiteral("xogo")));
    const std::vector<TGameFileRow> expected{
        {QStringLiteral("imaxes/none.png"), 6, QStringLiteral("imaxe"), QStringLiteral("Non existe"), true,
         d + QStringLiteral("imaxes/none.png"), false, false},
        {QStringLiteral("sons/voz.wav"), 3, QStringLiteral("son"),
         QStringLiteral("O motor non pode cargalo: é un son WAV; o motor só reproduce sons MP3"), true,
         d + QStringLiteral("sons/voz.wav"), false, true},
        {QStringLiteral("imaxes/gato.png"), 5, QStringLiteral("imaxe"), QStringLiteral("Presente"), false,
         d + QStringLiteral("imaxes/gato.png"), true, true},
        {QStringLiteral("sons/ola.mp3"), 2, QStringLiteral("son"), QStringLiteral("Presente"), false,
         d + QStringLiteral("sons/ola.mp3"), false, true},
    };
    EXPECT_EQ(rows, expected);
}

// An MP3 at 48 kHz is one that does not serve, and the dialog says the game plays it at the
// wrong speed and what to do; those at 44.1 and 22.05 kHz are present.
TEST_F(FileStateTest, AnMP3TheEnginePlaysAtTheWrongSpeed)
{
    MakeToneMP3(Path(QStringLiteral("xogo/sons/alto.mp3")).toStdString(), {48000, 1, TEncoder::Lame, 64});
    MakeToneMP3(Path(QStringLiteral("xogo/sons/ben.mp3")).toStdString(), {44100, 1, TEncoder::FFmpeg, 64});
    MakeToneMP3(Path(QStringLiteral("xogo/sons/medio.mp3")).toStdString(), {22050, 1, TEncoder::Lame, 0, true});
    pickQuestions("<xogo t='1'>\n<intro son='sons/ben.mp3'/>\n<preguntas><pregunta>\n<son>sons/alto.mp3</son>\n"
                  "<ben son='sons/medio.mp3'/>\n</pregunta></preguntas></xogo>\n");
    EXPECT_EQ(State("estadopreg"), QStringLiteral("3 arquivos: 1 non serve"));
    const std::vector<TGameFileRow> rows = FilesShownBy("estadopreg");
    const QString d = QString::fromStdString(Folder(QStringLiteral("xogo")));
    const std::vector<TGameFileRow> expected{
        {QStringLiteral("sons/alto.mp3"), 4, QStringLiteral("son"),
         QStringLiteral("O xogo reprodúceo á velocidade errada: é un son MP3 de 48 kHz; tráiao de novo con "
                        "quelvor-cli import, que o deixa en 44,1 kHz"),
         true, d + QStringLiteral("sons/alto.mp3"), false, true},
        {QStringLiteral("sons/ben.mp3"), 2, QStringLiteral("son"), QStringLiteral("Presente"), false,
         d + QStringLiteral("sons/ben.mp3"), false, true},
        {QStringLiteral("sons/medio.mp3"), 5, QStringLiteral("son"), QStringLiteral("Presente"), false,
         d + QStringLiteral("sons/medio.mp3"), false, true},
    };
    EXPECT_EQ(rows, expected);
}

// A medium named in another letter case than the disk has it is missing, and the dialog says
// which file of its folder the author surely meant; so does a build's report.
TEST_F(FileStateTest, ANearMissSaysWhatTheFolderHas)
{
    const struct {
        const char* onDisk; // in the questions file's folder imaxes/, beside gato.png
        const char* named;
        const char* state;
    } cases[] = {
        {nullptr, "Gato.png", "Non existe; no cartafol hai «gato.png»"},
        {"a\xCC\x81rbore.png", "\xC3\xA1rbore.png", "Non existe; no cartafol hai «a\xCC\x81rbore.png»"},
        {"can .png", "can.png", "Non existe; no cartafol hai «can .png»"},
        {"porco.png ", "porco.png", "Non existe; no cartafol hai «porco.png »"},
        {nullptr, "ningures.png", "Non existe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        if (c.onDisk)
            Write(QStringLiteral("xogo/imaxes/") + QString::fromUtf8(c.onDisk), Media("png", "outra"));
        pickQuestions(QByteArray("<xogo t='1'>\n<preguntas><pregunta>\n<imaxe>imaxes/") + c.named +
                      "</imaxe>\n</pregunta></preguntas></xogo>\n");
        const std::vector<TGameFileRow> rows = FilesShownBy("estadopreg");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].state, QString::fromUtf8(c.state));
        EXPECT_TRUE(rows[0].problem);
        EXPECT_EQ(State("estadopreg"), QStringLiteral("1 arquivo: 1 non existe"));
    }

    TGameReport report;
    report.missing.push_back(Folder(QStringLiteral("xogo")) + "imaxes/Gato.png");
    report.nearMisses[report.missing[0]] = "gato.png";
    EXPECT_TRUE(MediaReportText(report).contains(QString::fromStdString(report.missing[0]) +
                                                 QStringLiteral(" (no cartafol hai «gato.png»)")))
        << MediaReportText(report).toStdString();
}

// The author saves the file in an editor, in place or by writing a new file and renaming it
// over the old: within a second the state and the list follow, as a new pick would make them.
TEST_F(FileStateTest, AnEditedFileIsReadAgain)
{
    const QString file = pickQuestions("<xogo t='1'><intro son='sons/ola.mp3'/><ben son='sons/none.mp3'/></xogo>");
    ASSERT_EQ(State("estadopreg"), QStringLiteral("2 arquivos: 1 non existe"));

    Write(QStringLiteral("xogo/preguntas.xml"), "<xogo t='1'><intro son='sons/ola.mp3'/></xogo>");
    EXPECT_TRUE(QTest::qWaitFor([&] { return State("estadopreg") == QStringLiteral("1 arquivo, presente"); }, 1000))
        << State("estadopreg").toStdString();

    const QString fresh = Write(QStringLiteral("xogo/.preguntas.xml.new"),
                                "<xogo t='1'><intro son='sons/ola.mp3'/><preguntas><pregunta>"
                                "<imaxe>imaxes/gato.png</imaxe></pregunta></preguntas></xogo>");
    ASSERT_EQ(std::rename(fresh.toStdString().c_str(), file.toStdString().c_str()), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return State("estadopreg") == QStringLiteral("2 arquivos, todos presentes"); }, 1000))
        << State("estadopreg").toStdString();
    const std::string d = Folder(QStringLiteral("xogo"));
    EXPECT_EQ(FilesNamedBy("estadopreg"), (std::vector<std::string>{d + "imaxes/gato.png", d + "sons/ola.mp3"}));

    // Gone: said on the row, without a box to close; a click on it says why nothing is listed.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(QTest::qWaitFor([&] { return State("estadopreg") == QStringLiteral("Erro no arquivo (non existe)"); }, 1000))
        << State("estadopreg").toStdString();
    EXPECT_TRUE(dialogs.messages.empty());
    Button("estadopreg")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Erro no arquivo (non existe): ") + file)) << dialogs.messages[0].text.toStdString();
}

// "Crear xogo" never builds from a stale list: a file changed since it was read is read again
// first, even before the window has noticed.
TEST_F(FileStateTest, CreatingAfterAnEditCopiesTheEditedList)
{
    const QString destination = Path(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(destination));
    pickQuestions("<xogo t='1'><intro son='sons/ola.mp3'/></xogo>");
    dialogs.fileAnswers.push_back(Write(QStringLiteral("xogo/taboleiro.xml"), "<config/>"));
    Button("SpeedButton3")->click();
    dialogs.folderAnswers = {destination};
    Button("SpeedButton6")->click();
    Write(QStringLiteral("xogo/preguntas.xml"),
          "<xogo t='1'><preguntas><pregunta><imaxe>imaxes/gato.png</imaxe></pregunta></preguntas></xogo>");
    Button("SpeedButton1")->click(); // at once: no time for the watch to have told the window
    const std::map<QString, QByteArray> files = FilesUnder(destination);
    EXPECT_EQ(files.count(QStringLiteral("xogopreg/gato.png")), 1u);
    EXPECT_EQ(files.count(QStringLiteral("xogopreg/ola.mp3")), 0u);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
}

// The window follows the XML file, not each medium; but the files dialog and a build look at
// the media again, and the row then says what they found.
TEST_F(FileStateTest, AMediumGoneSinceThePickIsMissingInTheDialogAndAfterABuild)
{
    const QString destination = Path(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(destination));
    pickQuestions("<xogo t='1'><intro son='sons/ola.mp3'/><preguntas><pregunta><imaxe>imaxes/gato.png</imaxe>"
                  "</pregunta></preguntas></xogo>");
    ASSERT_EQ(State("estadopreg"), QStringLiteral("2 arquivos, todos presentes"));
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("xogo/imaxes/gato.png"))));
    Button("estadopreg")->click();
    ASSERT_EQ(dialogs.gameFiles.size(), 1u);
    ASSERT_FALSE(dialogs.gameFiles[0].rows.empty());
    EXPECT_EQ(dialogs.gameFiles[0].rows[0].state, QStringLiteral("Non existe")) << "problems first";
    EXPECT_EQ(State("estadopreg"), QStringLiteral("2 arquivos: 1 non existe"));

    Write(QStringLiteral("xogo/imaxes/gato.png"), Media("png", "gato"));
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("xogo/sons/ola.mp3"))));
    dialogs.fileAnswers.push_back(Write(QStringLiteral("xogo/taboleiro.xml"), "<config/>"));
    Button("SpeedButton3")->click();
    dialogs.folderAnswers = {destination};
    Button("SpeedButton6")->click();
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u) << "the build names the missing sound";
    EXPECT_EQ(State("estadopreg"), QStringLiteral("2 arquivos: 1 non existe"));
}

// In the files dialog the window shows, Return opens the file of the row it is on, through the
// desktop, and leaves the dialog open; on a file that is not there it opens nothing.
TEST_F(FileStateTest, ReturnInTheFilesDialogOpensTheSelectedFile)
{
    pickQuestions("<xogo t='1'><intro son='sons/ola.mp3'/><preguntas><pregunta><imaxe>imaxes/none.png</imaxe>"
                  "<imaxe>imaxes/gato.png</imaxe></pregunta></preguntas></xogo>");
    const QString d = QString::fromStdString(Folder(QStringLiteral("xogo")));
    std::vector<std::pair<QString, std::vector<QString>>> pressed; // the row's name, what was opened
    dialogs.whileGameFilesShown = [&](QDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("taboa"));
        ASSERT_NE(table, nullptr);
        for (int row = 0; row < table->rowCount(); ++row) {
            dialogs.opened.clear();
            table->setCurrentCell(row, 0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible());
            pressed.emplace_back(table->item(row, 0)->text(), dialogs.opened);
        }
    };
    Button("estadopreg")->click();
    const std::vector<std::pair<QString, std::vector<QString>>> expected{
        {QStringLiteral("imaxes/none.png"), {}},
        {QStringLiteral("imaxes/gato.png"), {d + QStringLiteral("imaxes/gato.png")}},
        {QStringLiteral("sons/ola.mp3"), {d + QStringLiteral("sons/ola.mp3")}},
    };
    EXPECT_EQ(pressed, expected);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Closed while a reading is still to come in (an edit just noticed, the check of a large list
// just finished): the window takes none of it once its rows are gone.
TEST_F(FileStateTest, ClosingWithAReadingStillToComeTouchesNothing)
{
    QByteArray many = "<xogo t='1'><preguntas>";
    for (int i = 0; i < 300; ++i)
        many += "<pregunta><imaxe>imaxes/n" + QByteArray::number(i) + ".png</imaxe></pregunta>";
    many += "</preguntas></xogo>";
    pickQuestions(many);
    EXPECT_TRUE(State("estadopreg").startsWith(QStringLiteral("Comprobando"))) << State("estadopreg").toStdString();
    QTest::qSleep(500); // the check ends and hands its result to the window, which has not taken it yet
    ASSERT_TRUE(form->close());
    QTest::qWait(300);

    form = std::make_unique<TForm1>(dialogs, programDir);
    pickQuestions("<xogo t='1'><intro son='sons/ola.mp3'/></xogo>");
    Write(QStringLiteral("xogo/preguntas.xml"), "<xogo t='1'/>");
    QTest::qWait(100); // noticed: it is read once the file has stayed unchanged a while
    ASSERT_TRUE(form->close());
    QTest::qWait(500);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The engine row says when the engine is not there, or is no Flash movie.
TEST_F(FileStateTest, TheEngineRowSaysWhatIsWrongWithTheEngine)
{
    EXPECT_EQ(State("estadomotor"), QString()) << "the stand-in beside the program is a Flash movie";
    const QString notFlash = Write(QStringLiteral("motores/motor.swf"), Media("png", "a picture"));
    dialogs.fileAnswers = {notFlash};
    Button("SpeedButton4")->click();
    EXPECT_EQ(State("estadomotor"), QStringLiteral("Non é unha película Flash"));
    ASSERT_TRUE(QFile::remove(notFlash));
    dialogs.fileAnswers = {std::nullopt};
    Button("SpeedButton4")->click(); // cancelled: the engine named is checked again all the same
    EXPECT_EQ(State("estadomotor"), QStringLiteral("Non existe"));
}

} // namespace

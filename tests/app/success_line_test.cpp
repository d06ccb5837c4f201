// The line under the buttons that says a complete game was made, or a package written.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include "formfixture.h"
#include "publish.h"

namespace {

class SuccessLineTest : public FormTest {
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
        Write(QStringLiteral("fonte/sons/miau.mp3"), Media("mp3", "miau"));
        Write(QStringLiteral("fonte/preguntas.xml"), "<xogo t='1'><intro son='sons/miau.mp3'/><preguntas><pregunta>"
                                                     "<imaxe>imaxes/gato.png</imaxe></pregunta></preguntas></xogo>");
        Write(QStringLiteral("fonte/taboleiro.xml"), "<config/>");
        form = std::make_unique<TForm1>(dialogs, programDir);
        form->show();
        dialogs.fileAnswers = {Path(QStringLiteral("fonte/preguntas.xml")), Path(QStringLiteral("fonte/taboleiro.xml"))};
        Button("SpeedButton2")->click();
        Button("SpeedButton3")->click();
    }

    void Build(const QString& destination)
    {
        ASSERT_TRUE(QDir().mkpath(destination));
        dialogs.folderAnswers = {destination};
        Button("SpeedButton6")->click();
        Button("SpeedButton1")->click();
    }

    QLabel* Line() const { return Find<QLabel>("estadoxogo"); }
    // The whole line, as its tooltip keeps it when a long name makes the shown text give way.
    QString Said() const { return Line()->isHidden() ? QString() : Line()->toolTip(); }

    // "TEXT, ás HH:MM:SS": the text before the time, or the whole line when it has none.
    static QString BeforeTheTime(const QString& line)
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(.*), ás \\d\\d:\\d\\d:\\d\\d$")).match(line);
        return m.hasMatch() ? m.captured(1) : line;
    }

    // The entries a zip holds, from its end-of-central-directory record.
    static int EntriesInZip(const QString& file)
    {
        QFile zip(file);
        if (!zip.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = zip.readAll();
        const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
        if (end < 0 || end + 12 > bytes.size())
            return -1;
        return static_cast<unsigned char>(bytes[end + 10]) | static_cast<unsigned char>(bytes[end + 11]) << 8;
    }
};

TEST_F(SuccessLineTest, ACompleteBuildSaysWhereAndHowManyFilesWithoutABox)
{
    EXPECT_TRUE(Line()->isHidden());
    const QString first = Path(QStringLiteral("xogos/primeiro"));
    Build(first);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(Line()->isVisible());
    // The engine, the two XML files, two media and the page: what the folder holds.
    EXPECT_EQ(FilesUnder(first).size(), 6u);
    EXPECT_EQ(BeforeTheTime(Said()), QStringLiteral("Xogo creado en «") + first + QStringLiteral("»: 6 arquivos"))
        << Said().toStdString();
    EXPECT_TRUE(Line()->geometry().top() >= Button("SpeedButton1")->geometry().bottom());

    // Built again over it: the engine is kept, and the count is still what the folder holds.
    Build(first);
    EXPECT_EQ(BeforeTheTime(Said()), QStringLiteral("Xogo creado en «") + first + QStringLiteral("»: 6 arquivos"));

    // The next build's line takes its place.
    const QString second = Path(QStringLiteral("xogos/segundo"));
    Build(second);
    EXPECT_EQ(BeforeTheTime(Said()), QStringLiteral("Xogo creado en «") + second + QStringLiteral("»: 6 arquivos"));
}

TEST_F(SuccessLineTest, AnIncompleteBuildHasNoLineOnlyItsReport)
{
    Build(Path(QStringLiteral("xogos/primeiro")));
    ASSERT_FALSE(Said().isEmpty());
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("fonte/imaxes/gato.png"))));
    Build(Path(QStringLiteral("xogos/segundo")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Line()->isHidden()) << Said().toStdString();
}

TEST_F(SuccessLineTest, ACompletePackageSaysWhereAndHowManyFiles)
{
    const QString destination = Path(QStringLiteral("xogos/animais"));
    Build(destination);
    const QString scorm = QStringLiteral("Paquete SCORM para a aula virtual (*.zip)");
    const QString zip = QStringLiteral("Arquivo zip para un servidor web (*.zip)");
    const QString package = Path(QStringLiteral("xogos/animais-aula.zip"));
    dialogs.saveAnswers = {std::make_pair(package, scorm)};
    Button("SpeedButton9")->click();
    ASSERT_TRUE(QFile::exists(package));
    const int entries = EntriesInZip(package);
    EXPECT_GT(entries, 6);
    EXPECT_EQ(BeforeTheTime(Said()), QStringLiteral("Paquete SCORM gardado en «") + package + QStringLiteral("»: ") +
                                         QString::number(entries) + QStringLiteral(" arquivos"))
        << Said().toStdString();

    const QString web = Path(QStringLiteral("xogos/animais-web.zip"));
    dialogs.saveAnswers = {std::make_pair(web, zip)};
    Button("SpeedButton9")->click();
    EXPECT_EQ(BeforeTheTime(Said()), QStringLiteral("Arquivo zip gardado en «") + web + QStringLiteral("»: ") +
                                         QString::number(EntriesInZip(web)) + QStringLiteral(" arquivos"));

    // A package the game lacks a file for leaves the line as it was: its box says the rest.
    const QString before = Said();
    ASSERT_TRUE(QFile::remove(destination + QStringLiteral("/xogopreg/gato.png")));
    dialogs.saveAnswers = {std::make_pair(Path(QStringLiteral("xogos/outro.zip")), zip)};
    Button("SpeedButton9")->click();
    ASSERT_TRUE(QFile::exists(Path(QStringLiteral("xogos/outro.zip"))));
    EXPECT_EQ(Said(), before);
}

} // namespace

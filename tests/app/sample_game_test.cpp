// The project's sample game, built through the window as a teacher would.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

#include "formfixture.h"

namespace {

using SampleGameTest = FormTest;

TEST_F(SampleGameTest, BuildsThroughTheWindow)
{
    // QUELVOR_SOURCE_DIR is joined to the path at compile time, so the sample is read straight
    // from the source tree and not from a copy.
    const QString sample = QStringLiteral(QUELVOR_SOURCE_DIR "/examples/mostra");
    // These exact bytes must come back unchanged in the destination as vetrolo.swf.
    Write(QStringLiteral("programa/vetrolo.swf"), "FWS\x0a stand-in engine");
    const QString destination = Path(QStringLiteral("destino"));
    ASSERT_TRUE(QDir().mkpath(destination));
    // Checks the sample exists first, so a missing sample fails here and not later as a wrong set
    // of files.
    ASSERT_TRUE(QFileInfo(sample + QStringLiteral("/preguntas.xml")).isFile());
    // Each open-file dialog takes the front answer, so the first one opened gets preguntas.xml and
    // the second taboleiro.xml; any extra dialog records a failure.
    dialogs.fileAnswers = {sample + QStringLiteral("/preguntas.xml"), sample + QStringLiteral("/taboleiro.xml")};
    dialogs.folderAnswers = {destination};
    // The clicks use up the queued answers in the order their dialogs open, so reordering them
    // hands the files to the wrong dialogs.
    Button("SpeedButton2")->click();
    Button("SpeedButton3")->click();
    Button("SpeedButton6")->click();
    Button("SpeedButton1")->click();
    // Any error or notice the window shows goes through ShowMessage and would be recorded here.
    EXPECT_TRUE(dialogs.messages.empty());

    // Maps each path the game should hold to the file it is copied from, relative to the sample
    // folder.
    std::map<QString, QString> expected{
        {QStringLiteral("xogopreg/preguntas.xml"), QStringLiteral("preguntas.xml")},
        {QStringLiteral("xogotaboleiro/taboleiro.xml"), QStringLiteral("taboleiro.xml")},
    };
    // One name is non-ASCII and has a space, so names are read with fromUtf8 to match the paths
    // the copier writes.
    for (const char* name : {"intro.mp3", "ben.mp3", "mal.mp3", "acerto.mp3", "erro.mp3", "pregunta1.mp3",
                             "pregunta2.mp3", "árbore grande.png", "castelo.png"})
        expected[QStringLiteral("xogopreg/") + QString::fromUtf8(name)] = QStringLiteral("media/") + QString::fromUtf8(name);
    for (const char* name : {"fondo.png", "logo.png", "botonson.png", "axuda.png", "tabol.png", "marcador.png",
                             "crono.png", "botonpreguntas.png", "marco.png", "peza1.png", "peza2.png"})
        expected[QStringLiteral("xogotaboleiro/") + QString::fromUtf8(name)] = QStringLiteral("media/") + QString::fromUtf8(name);

    std::map<QString, QByteArray> made = FilesUnder(destination);
    EXPECT_EQ(made[QStringLiteral("vetrolo.swf")], QByteArray("FWS\x0a stand-in engine"));
    EXPECT_TRUE(made[QStringLiteral("xogo.html")].contains(
        "value=\"xogo=xogotaboleiro/taboleiro.xml&preguntas=xogopreg/preguntas.xml\">\r\n"));
    EXPECT_TRUE(made[QStringLiteral("xogo.html")].contains("<body bgcolor=\"#FFFFFF\">\r\n"));
    // The two checked files are removed, so what is left must be exactly the copied files.
    made.erase(QStringLiteral("vetrolo.swf"));
    made.erase(QStringLiteral("xogo.html"));

    // Both maps iterate in key order, so the name lists line up element by element, and
    // std::string gives a readable difference when they do not.
    std::vector<std::string> madeNames, expectedNames;
    for (const auto& entry : made)
        madeNames.push_back(entry.first.toStdString());
    for (const auto& entry : expected)
        expectedNames.push_back(entry.first.toStdString());
    EXPECT_EQ(madeNames, expectedNames);
    for (const auto& [target, source] : expected) {
        QFile original(sample + QLatin1Char('/') + source);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << source.toStdString();
        // A target that was never written reads as empty through operator[], so this check also
        // fails for missing files.
        EXPECT_TRUE(made[target] == original.readAll()) << target.toStdString();
    }
}

} // namespace

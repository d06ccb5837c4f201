// The report of a game built with media missing or copies failed.
#include <gtest/gtest.h>

#include <QStringList>

#include "mediareport.h"

namespace {

// Builds a report with numbered paths so each line can be traced: reportOf(2, 1, 1) gives
// /x/entrada0.xml, /x/falta0.png, /x/falta1.png and one failed copy /x/f0.mp3 → /d/f0.mp3. Every
// failed copy carries the no-space reason.
TGameReport reportOf(int missing, int failed, int missingInputs = 0)
{
    TGameReport report;
    for (int i = 0; i < missingInputs; ++i)
        report.missingInputs.push_back("/x/entrada" + std::to_string(i) + ".xml");
    for (int i = 0; i < missing; ++i)
        report.missing.push_back("/x/falta" + std::to_string(i) + ".png");
    for (int i = 0; i < failed; ++i)
        report.failed.push_back({"/x/f" + std::to_string(i) + ".mp3", "/d/f" + std::to_string(i) + ".mp3",
                                  Reason(TFailureKind::NoSpace)});
    return report;
}

// The twenty listed lines are shared by both lists, and missing files take them first.
TEST(MediaReportTest, ListsTheFirstTwentyAndCountsTheRest)
{
    struct Case {
        int missing;
        int failed;
        int listedMissing;
        int listedFailed;
        int rest; // 0: no count line
    };
    // Traced: {18, 4} lists 18 missing, which leaves 2 places for failed copies, and counts the
    // other 2. {20, 3} fills all twenty with missing files, so no failed copy is listed and the
    // count line says 3.
    const Case cases[] = {
        {1, 0, 1, 0, 0},  {0, 1, 0, 1, 0},  {3, 2, 3, 2, 0},   {20, 0, 20, 0, 0},
        {21, 0, 20, 0, 1}, {18, 4, 18, 2, 2}, {20, 3, 20, 0, 3}, {0, 30, 0, 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.missing << " missing, " << c.failed << " failed");
        const QString text = MediaReportText(reportOf(c.missing, c.failed));
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Missing lines are told by their /x/falta path and failed lines by the arrow to /d/f, so
        // each filter counts one list only.
        EXPECT_EQ(lines.filter(QStringLiteral("/x/falta")).size(), c.listedMissing);
        EXPECT_EQ(lines.filter(QStringLiteral(" → /d/f")).size(), c.listedFailed);
        // A heading appears only over a list that has at least one line shown. With {20, 3} there
        // are failed copies but no "Non se puideron copiar" heading.
        EXPECT_EQ(text.contains(QStringLiteral("Non existen")), c.listedMissing > 0);
        EXPECT_EQ(text.contains(QStringLiteral("Non se puideron copiar")), c.listedFailed > 0);
        // The count line, when there is one, is always the last line of the text.
        if (c.rest > 0)
            EXPECT_EQ(lines.last(), QStringLiteral("… e %1 máis.").arg(c.rest));
        else
            EXPECT_FALSE(text.contains(QStringLiteral("máis.")));
    }
    // A missing engine or XML file is listed first, among the files that do not exist.
    const QStringList lines = MediaReportText(reportOf(2, 1, 1)).split(QLatin1Char('\n'));
    // The exact layout: an opening line and a blank line, then each section with its heading, its
    // paths indented by two spaces, and a blank line between sections.
    const QStringList expected{
        QStringLiteral("O xogo creouse, pero está incompleto."),
        QString(),
        QStringLiteral("Non existen estes arquivos:"),
        QStringLiteral("  /x/entrada0.xml"),
        QStringLiteral("  /x/falta0.png"),
        QStringLiteral("  /x/falta1.png"),
        QString(),
        QStringLiteral("Non se puideron copiar estes arquivos ou crear estes cartafoles:"),
        QStringLiteral("  /x/f0.mp3 → /d/f0.mp3 (non queda espazo no disco)"),
    };
    EXPECT_EQ(lines, expected);
    // Missing inputs count against the twenty as well, so 21 of them leave one counted.
    EXPECT_TRUE(MediaReportText(reportOf(0, 0, 21)).endsWith(QStringLiteral("… e 1 máis.")));
    // The reason of a failed copy is shown with it.
    EXPECT_TRUE(MediaReportText(reportOf(0, 1)).contains(QStringLiteral("/x/f0.mp3 → /d/f0.mp3 (non queda espazo no disco)")));
}

// What the lists left out, each under its own heading, after the missing and failed files.
TEST(MediaReportTest, NamesWhatTheGameLostWithoutACopyFailing)
{
    TGameReport report;
    TXMLRead wrongRoot, notLoaded;
    // A wrong root is reported with the root element that file kind must start with, <xogo> for
    // the questions file.
    wrongRoot.outcome = TXMLPickOutcome::WrongRoot;
    notLoaded.outcome = TXMLPickOutcome::NotLoaded;
    notLoaded.fileError = true;
    report.xmlProblems.push_back({"/x/preguntas.xml", TXMLFileKind::Questions, wrongRoot});
    report.xmlProblems.push_back({"/x/taboleiro.xml", TXMLFileKind::Board, notLoaded});
    // The pair is kept file, then skipped file: the second is listed, with the first after "como".
    report.caseTwins.push_back({"/x/A.png", "/x/a.png"});
    // Destination, lost source, kept source: the line names the third as the copy that stayed.
    report.replaced.push_back({"/d/xogopreg/x.png", "/x/a/x.png", "/x/b/x.png"});
    const QStringList expected{
        QStringLiteral("O xogo creouse, pero está incompleto."),
        QString(),
        QStringLiteral("Estes arquivos XML non comezan polo elemento que lles corresponde, así que non se buscaron os "
                       "arquivos que nomean:"),
        QStringLiteral("  /x/preguntas.xml (debe comezar por <xogo>)"),
        QString(),
        QStringLiteral("Estes arquivos XML non se puideron ler, así que non se buscaron os arquivos que nomean:"),
        QStringLiteral("  /x/taboleiro.xml"),
        QString(),
        QStringLiteral("Non se copiaron estes arquivos porque só se diferencian doutro nas maiúsculas e minúsculas:"),
        QStringLiteral("  /x/a.png (como /x/A.png)"),
        QString(),
        QStringLiteral("Estes arquivos teñen o mesmo nome ca outros e só quedou a copia dun:"),
        QStringLiteral("  /d/xogopreg/x.png: quedou a copia de /x/b/x.png, non a de /x/a/x.png"),
    };
    EXPECT_EQ(MediaReportText(report).split(QLatin1Char('\n')), expected);
}

// Each name the web breaks says what in it breaks it: a character, or bytes that are no UTF-8.
TEST(MediaReportTest, NamesTheWebBreaksSayWhy)
{
    TGameReport report;
    // The second name holds a lone byte that is not valid UTF-8, marked by NotUtf8Name instead of
    // a character.
    report.webNames = {{"/x/a#b.png", '#'}, {"/x/\xE1rbore.png", NotUtf8Name}};
    const QString text = MediaReportText(report);
    EXPECT_TRUE(text.contains(QStringLiteral("/x/a#b.png (leva «#»)"))) << text.toStdString();
    // Only the tail after the bad byte is checked, so the way that byte is shown is left open.
    EXPECT_TRUE(text.contains(QStringLiteral("rbore.png (o nome non é texto UTF-8, como o le o motor)"))) << text.toStdString();
}

// Copies made, files already in place and a kept engine are no fault: the text is empty, not a
// heading with nothing under it.
TEST(MediaReportTest, ACleanBuildSaysNothing)
{
    TGameReport report;
    report.copied.push_back({"/x/a.png", "/d/a.png"});
    report.inPlace.push_back({"/d/b.png", "/d/b.png"}); // a rebuild: the file is where it belongs
    report.engineKept = true;
    EXPECT_EQ(MediaReportText(report), QString());
}

TEST(MediaReportTest, AnEngineThePageDoesNotFindAndAPageNotWritten)
{
    TGameReport report;
    report.pageEngineMissing = "/d/vetrolo.swf";
    EXPECT_EQ(MediaReportText(report).split(QLatin1Char('\n')),
              QStringList({QStringLiteral("O xogo creouse, pero está incompleto."), QString(),
                           QStringLiteral("Non existen estes arquivos:"),
                           QStringLiteral("  /d/vetrolo.swf (o motor que carga a páxina do xogo)")}));
    // With false the report opens with "Ademais, …" in place of its usual opening line, for use
    // after other text.
    EXPECT_TRUE(MediaReportText(report, false).startsWith(QStringLiteral("Ademais, o xogo está incompleto.\n")));
}

} // namespace

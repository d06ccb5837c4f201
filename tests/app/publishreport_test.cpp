// What the window says after "Publicar…", in Galician.
//
// What the window says after "Publicar…": every list of the report, and every refusal, in
// Galician.
#include <gtest/gtest.h>

#include <QString>

#include "failurewording.h"
#include "publishreport.h"

namespace {

// Every test here passes a complete flag of true and the same package path, and checks only the
// tail of the text, which holds the lists.
QString text(const TPublishReport& report)
{
    return PublishReportText(report, true, QStringLiteral("/xogos/xogo.zip"));
}

// Left out is no fault: it is said of a complete game too, each thing with what it is.
TEST(PublishReportTest, WhatWasLeftOutIsSaidOfACompleteGame)
{
    TPublishReport report;
    report.baseName = "xogo";
    report.leftOut = {{"/xogos/d/xogopreg/.DS_Store", TLeftOutKind::Hidden},
                      {"/xogos/d/xogopreg/sub", TLeftOutKind::Folder},
                      {"/xogos/d/xogotaboleiro/.quelvor-12-0123456789ab.tmp", TLeftOutKind::Temporary}};
    // Left-out files alone leave the game complete.
    ASSERT_TRUE(PublishComplete(report));
    const QString said = text(report);
    EXPECT_FALSE(said.contains(QStringLiteral("incompleto"))) << said.toStdString();
    // The left-out list comes last, after a blank line, and each entry gives its kind in brackets.
    EXPECT_TRUE(said.endsWith(QStringLiteral(
        "\n\nQuedaron fóra do paquete, porque o xogo non os usa:\n"
        "  /xogos/d/xogopreg/.DS_Store (un arquivo oculto)\n"
        "  /xogos/d/xogopreg/sub (un cartafol)\n"
        "  /xogos/d/xogotaboleiro/.quelvor-12-0123456789ab.tmp (un arquivo a medio escribir que deixou unha "
        "execución interrompida)")))
        << said.toStdString();
}

// A sound at the wrong speed is said of a complete game, each with its rates and what to do.
TEST(PublishReportTest, SoundsAtTheWrongSpeedAreSaidOfACompleteGame)
{
    TPublishReport report;
    report.baseName = "xogo";
    // Rates are given in Hz and shown in kHz: 48000 becomes "48 kHz". Three rates read "8, 32 e
    // 48", and the target uses the Galician decimal comma, "44,1".
    report.wrongSpeed = {{"/xogos/d/xogopreg/voz.mp3", {48000}}, {"/xogos/d/xogopreg/mestura.mp3", {8000, 32000, 48000}}};
    ASSERT_TRUE(PublishComplete(report));
    const QString said = text(report);
    EXPECT_FALSE(said.contains(QStringLiteral("incompleto"))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral(
        "\n\nO xogo reproduce estes sons á velocidade errada:\n"
        "  /xogos/d/xogopreg/voz.mp3 (é un son MP3 de 48 kHz; tráiao de novo con quelvor-cli import, que o deixa en "
        "44,1 kHz)\n"
        "  /xogos/d/xogopreg/mestura.mp3 (é un son MP3 de 8, 32 e 48 kHz; tráiao de novo con quelvor-cli import, que o "
        "deixa en 44,1 kHz)")))
        << said.toStdString();
}

// A name outside the game and a name the web breaks each make the game incomplete, and each
// is said under its own words.
TEST(PublishReportTest, NamesOutsideTheGameAndNamesTheWebBreaks)
{
    // Each case fills one list only, so the text it checks is that list's own section.
    struct TCase {
        TPublishReport report;
        const char* words;
    };
    TCase cases[2];
    // Names outside the game are listed as the page gives them, relative or absolute, not
    // resolved.
    cases[0].report.outsideNames = {"../../../../etc/passwd", "/etc/shadow"};
    cases[0].words = "\n\nA páxina do xogo dálle ao motor estes arquivos XML, que quedan fóra do cartafol do xogo; "
                     "non se levaron ao paquete:\n  ../../../../etc/passwd\n  /etc/shadow";
    // Each web-breaking name is shown with the character that breaks it.
    cases[1].report.webNames = {{"/xogos/d/h#1.html", '#'}, {"/xogos/d/xogopreg/50%.png", '%'}};
    cases[1].words = "\n\nUn navegador non pode pedir a un servidor web estes arquivos e cartafoles, polo carácter "
                     "que levan no nome; cámbielles o nome:\n  /xogos/d/h#1.html (leva «#»)\n"
                     "  /xogos/d/xogopreg/50%.png (leva «%»)";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.words);
        // Either list alone makes the publishing incomplete, unlike left-out files or wrong-speed
        // sounds.
        EXPECT_FALSE(PublishComplete(c.report));
        const QString said = text(c.report);
        EXPECT_TRUE(said.contains(QStringLiteral("Pero o xogo está incompleto.")));
        // The list's section ends the text, after the line that says the game is incomplete.
        EXPECT_TRUE(said.endsWith(QString::fromUtf8(c.words))) << said.toStdString();
    }
}

TEST(PublishReportTest, EveryRefusalInGalician)
{
    struct TCase {
        EPublishError error;
        const char* words;
    };
    // Each error is built from a fault, an English what(), an optional reason and the path it
    // concerns. The wording depends on the fault and the reason, not on the English text.
    const TCase cases[] = {
        {EPublishError(TPublishFault::NotAPackage, "is a file that is not a zip", {}, "/home/ana/mine.xml"),
         "xa hai en «/home/ana/mine.xml» un arquivo que non é un paquete anterior de Quelvor: non se substitúe. Escolla "
         "outro nome para o paquete."},
        {EPublishError(TPublishFault::NotAPackage, "is a symbolic link", {}, "/dev/stdout"),
         "xa hai en «/dev/stdout» un arquivo que non é un paquete anterior de Quelvor: non se substitúe. Escolla outro "
         "nome para o paquete."},
        {EPublishError(TPublishFault::NotAPackage, "is no earlier package", Reason(TFailureKind::FolderInTheWay),
                       "/home/ana/xogo.zip"),
         "xa hai en «/home/ana/xogo.zip» un cartafol: non se substitúe. Escolla outro nome para o paquete."},
        {EPublishError(TPublishFault::EntryOutside, "would unpack outside", {}, "./..html"),
         "un nome dentro do paquete, «./..html», sairía do cartafol onde se descomprima o paquete. Cámbielle o nome a "
         "ese arquivo, ou ao xogo se é o da súa páxina."},
    };
    // On a mismatch, what() is printed, so the failing case can be told apart.
    for (const TCase& c : cases)
        EXPECT_EQ(GalicianPublishError(c.error), QString::fromUtf8(c.words)) << c.error.what();

    // No fault falls back to the English of what().
    for (const TPublishFault fault :
         {TPublishFault::NoPage, TPublishFault::PageTooLarge, TPublishFault::PageOutside, TPublishFault::NotAGame, TPublishFault::PackageInGame, TPublishFault::NotAPackage,
          TPublishFault::EntryOutside, TPublishFault::NoPlayer, TPublishFault::NoScormFiles, TPublishFault::WriteFailed,
          TPublishFault::Cancelled}) {
        // Each fault is built with no reason and no path, and its Galician text must still not
        // fall back to the English "English".
        const EPublishError error(fault, "English");
        EXPECT_FALSE(GalicianPublishError(error).contains(QStringLiteral("English"))) << static_cast<int>(fault);
    }
}

} // namespace

// The text of the report "Publicar…" shows: the package, how to use it, what the game lacks.

#include "publishreport.h"

#include <QDir>
#include <QStringList>

#include "failurewording.h"
#include "mediawording.h"


namespace {

// Adds a blank line, the heading and each path indented by two spaces; an empty list adds nothing,
// so no heading stands without files under it.
void listAll(QStringList& lines, const QString& heading, const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    lines << QString() << heading;
    for (const std::string& path : paths)
        lines << QStringLiteral("  ") + QString::fromStdString(path);
}

} // namespace

QString PublishReportText(const TPublishReport& report, bool scorm, const QString& file)
{
    // The first three lines: the game's base name, the package's path with the platform's
    // separators, and a blank line.
    QStringList lines{QStringLiteral("Publicouse o xogo «") + QString::fromStdString(report.baseName) +
                          QStringLiteral("» en:"),
                      QDir::toNativeSeparators(file), QString()};
    // A SCORM package gets the steps for Moodle; any other gets those for a web server.
    if (scorm)
        lines << QStringLiteral("Na aula virtual (Moodle): «Engadir unha actividade ou un recurso» → «Paquete SCORM», e "
                                "escolla este arquivo.");
    else
        lines << QStringLiteral("Nun servidor web: descomprima alí o arquivo e abra a páxina do xogo; o servidor ten que "
                                "enviar os arquivos .wasm como «application/wasm». O arquivo LEME.txt de dentro explícao.");
    // Said of both kinds of package, complete or not.
    lines << QStringLiteral("Un dobre clic na páxina non xoga o xogo: os navegadores actuais non o permiten nunha páxina "
                            "aberta desde o disco.");
    // The sections below appear only when PublishComplete finds the report incomplete, each only
    // when its list has entries, and always in this order.
    if (!PublishComplete(report)) {
        // The warning that the game is incomplete comes once, before any list.
        lines << QString() << QStringLiteral("Pero o xogo está incompleto.");
        listAll(lines, QStringLiteral("Non existen estes arquivos:"), report.missing);
        listAll(lines, QStringLiteral("Estes arquivos XML non se puideron ler, así que non se buscaron os arquivos que nomean:"),
                report.unreadXML);
        listAll(lines, QStringLiteral("Deixáronse fóra estas ligazóns, que levan fóra do cartafol do xogo:"),
                report.linksOutside);
        listAll(lines, QStringLiteral("Deixáronse fóra estes arquivos, que non son arquivos normais:"), report.notFiles);
        // Built by hand rather than with listAll, since each entry carries its reason after the
        // name.
        if (!report.unreadable.empty()) {
            lines << QString() << QStringLiteral("Deixáronse fóra estes arquivos, que non se poden ler:");
            // Each unreadable file is followed by its reason in Galician, in brackets.
            for (const auto& [name, reason] : report.unreadable)
                lines << QStringLiteral("  ") + QString::fromStdString(name) + QStringLiteral(" (") +
                             GalicianReason(reason) + QLatin1Char(')');
        }
        listAll(lines,
                QStringLiteral("Deixáronse fóra estes arquivos, que cambiaron mentres se lían; volva crear ou publicar "
                               "o xogo:"),
                report.changed);
        listAll(lines, QStringLiteral("Deixáronse fóra estes arquivos, porque o seu nome non está en UTF-8:"),
                report.badNames);
        listAll(lines,
                QStringLiteral("Deixáronse fóra estes arquivos, porque o seu nome leva un carácter de control, que un "
                               "arquivo zip non pode levar; cámbielles o nome:"),
                report.controlNames);
        listAll(lines,
                QStringLiteral("Deixáronse fóra estes cartafoles de arquivos, que son ligazóns a outro cartafol do xogo:"),
                report.folderLinks);
        // Built by hand as well, since each entry names the spelling it was dropped for.
        if (!report.twins.empty()) {
            lines << QString()
                  << QStringLiteral("Deixáronse fóra estes arquivos, porque o seu nome só se diferencia do doutro que "
                                    "tamén nomea o arquivo XML nas maiúsculas e minúsculas ou na forma Unicode; unha "
                                    "memoria USB, Windows ou macOS tómanos por un só:");
            // Each left-out twin is followed by the spelling that was kept, as in "a/Gato.png
            // (como a/gato.png)".
            for (const auto& [name, kept] : report.twins)
                lines << QStringLiteral("  ") + QString::fromStdString(name) + QStringLiteral(" (como ") +
                             QString::fromStdString(kept) + QLatin1Char(')');
        }
        listAll(lines,
                QStringLiteral("A páxina do xogo dálle ao motor estes arquivos XML, que quedan fóra do cartafol do xogo; "
                               "non se levaron ao paquete:"),
                report.outsideNames);
        // Built by hand so that each name can carry the character that blocks it.
        if (!report.webNames.empty()) {
            lines << QString()
                  << QStringLiteral("Un navegador non pode pedir a un servidor web estes arquivos e cartafoles, polo "
                                    "carácter que levan no nome; cámbielles o nome:");
            // Each name is followed by WebWhy's wording for the character found in it.
            for (const TPublishWebName& name : report.webNames)
                lines << QStringLiteral("  ") + QString::fromStdString(name.path) + QStringLiteral(" (") +
                             WebWhy(name.character) + QLatin1Char(')');
        }
    }
    // A sound at the wrong speed is said even of a complete game: it plays, but wrongly.
    if (!report.wrongSpeed.empty()) {
        // Each line is WrongSpeedLine's path and reason, indented by two spaces.
        lines << QString() << QStringLiteral("O xogo reproduce estes sons á velocidade errada:");
        for (const TWrongSpeed& w : report.wrongSpeed)
            lines << QStringLiteral("  ") + WrongSpeedLine(w);
    }
    // What the game does not use is said even of a complete game: the author may miss it.
    if (!report.leftOut.empty()) {
        // Unlike the sections above, these entries are not faults in the game, so they are listed
        // whether or not the game is complete.
        lines << QString() << QStringLiteral("Quedaron fóra do paquete, porque o xogo non os usa:");
        for (const TLeftOut& left : report.leftOut) {
            // Hidden, Folder and Unnamed each have a phrase; any other kind is told as a file half
            // written by an interrupted run.
            const QString what = left.kind == TLeftOutKind::Hidden    ? QStringLiteral("un arquivo oculto")
                                 : left.kind == TLeftOutKind::Folder  ? QStringLiteral("un cartafol")
                                 : left.kind == TLeftOutKind::Unnamed ? QStringLiteral("ningún arquivo XML do xogo o nomea")
                                                                      : QStringLiteral("un arquivo a medio escribir que "
                                                                                       "deixou unha execución interrompida");
            lines << QStringLiteral("  ") + QString::fromStdString(left.path) + QStringLiteral(" (") + what +
                         QLatin1Char(')');
        }
    }
    // Lines are joined with newlines and none ends the text; a complete web package with nothing
    // left out and no wrong-speed sounds gives exactly five lines: heading, path, blank, how to
    // serve it, and the double-click warning.
    return lines.join(QLatin1Char('\n'));
}

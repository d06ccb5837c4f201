#include "publishreport.h"

#include <QDir>
#include <QStringList>


namespace {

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
    QStringList lines{QStringLiteral("Publicouse o xogo «") + QString::fromStdString(report.baseName) +
                          QStringLiteral("» en:"),
                      QDir::toNativeSeparators(file), QString()};
    if (scorm)
        lines << QStringLiteral("Na aula virtual (Moodle): «Engadir unha actividade ou un recurso» → «Paquete SCORM», e "
                                "escolla este arquivo.");
    else
        lines << QStringLiteral("Nun servidor web: descomprima alí o arquivo e abra a páxina do xogo; o servidor ten que "
                                "enviar os arquivos .wasm como «application/wasm». O arquivo LEME.txt de dentro explícao.");
    lines << QStringLiteral("Un dobre clic na páxina non xoga o xogo: os navegadores actuais non o permiten nunha páxina "
                            "aberta desde o disco.");
    if (!PublishComplete(report)) {
        lines << QString() << QStringLiteral("Pero o xogo está incompleto.");
        listAll(lines, QStringLiteral("Non existen estes arquivos:"), report.missing);
        listAll(lines, QStringLiteral("Estes arquivos XML non se puideron ler, así que non se buscaron os arquivos que nomean:"),
                report.unreadXML);
        listAll(lines, QStringLiteral("Deixáronse fóra estas ligazóns, que levan fóra do cartafol do xogo:"),
                report.linksOutside);
        listAll(lines, QStringLiteral("Deixáronse fóra estes arquivos, que non son arquivos normais:"), report.notFiles);
        listAll(lines, QStringLiteral("Deixáronse fóra estes arquivos, porque o seu nome non está en UTF-8:"),
                report.badNames);
    }
    return lines.join(QLatin1Char('\n'));
}

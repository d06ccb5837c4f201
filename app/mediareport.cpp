#include "mediareport.h"

#include <QStringList>

namespace {

// Adds a heading and as many of `paths` as there is room for.
void listSome(QStringList& lines, const QString& heading, const QStringList& paths, std::size_t& room)
{
    if (paths.isEmpty() || room == 0)
        return;
    lines << QString() << heading;
    for (const QString& path : paths) {
        if (room == 0)
            break;
        lines << QStringLiteral("  ") + path;
        --room;
    }
}

} // namespace

QString MediaReportText(const TGameReport& report)
{
    // The engine or an XML file that is not there breaks the game as surely as a picture.
    QStringList missing;
    for (const std::string& path : report.missingInputs)
        missing << QString::fromStdString(path);
    for (const std::string& path : report.missing)
        missing << QString::fromStdString(path);
    QStringList failed;
    for (const TCopyFailure& failure : report.failed) {
        QString line = QString::fromStdString(failure.source) + QStringLiteral(" → ") +
                       QString::fromStdString(failure.target);
        if (!failure.reason.empty())
            line += QStringLiteral(" (") + QString::fromStdString(failure.reason) + QLatin1Char(')');
        failed << line;
    }

    const std::size_t total = static_cast<std::size_t>(missing.size() + failed.size());
    if (total == 0)
        return {};
    std::size_t room = MediaReportListed;
    QStringList lines{QStringLiteral("O xogo creouse, pero non se copiaron todos os arquivos.")};
    listSome(lines, QStringLiteral("Non existen estes arquivos:"), missing, room);
    listSome(lines, QStringLiteral("Non se puideron copiar estes arquivos:"), failed, room);
    const std::size_t listed = MediaReportListed - room;
    if (total > listed)
        lines << QString() << QStringLiteral("… e %1 máis.").arg(total - listed);
    return lines.join(QLatin1Char('\n'));
}

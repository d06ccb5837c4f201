#include "mediareport.h"

#include <QStringList>

QString MediaReportText(const TGameReport& report)
{
    const std::size_t total = report.missing.size() + report.failed.size();
    if (total == 0)
        return {};

    std::size_t room = MediaReportListed;
    QStringList lines{QStringLiteral("O xogo creouse, pero non está completo.")};
    if (!report.missing.empty()) {
        lines << QString() << QStringLiteral("Faltan estes arquivos multimedia:");
        for (const std::string& path : report.missing) {
            if (room == 0)
                break;
            lines << QStringLiteral("  ") + QString::fromStdString(path);
            --room;
        }
    }
    if (!report.failed.empty() && room > 0) {
        lines << QString() << QStringLiteral("Non se puideron copiar estes arquivos:");
        for (const TCopyFailure& failure : report.failed) {
            if (room == 0)
                break;
            QString line = QStringLiteral("  ") + QString::fromStdString(failure.source) + QStringLiteral(" → ") +
                           QString::fromStdString(failure.target);
            if (!failure.reason.empty())
                line += QStringLiteral(" (") + QString::fromStdString(failure.reason) + QLatin1Char(')');
            lines << line;
            --room;
        }
    }
    const std::size_t listed = MediaReportListed - room;
    if (total > listed)
        lines << QString() << QStringLiteral("… e %1 máis.").arg(total - listed);
    return lines.join(QLatin1Char('\n'));
}

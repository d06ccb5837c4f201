// The success line's words and when it shows: after a complete build or a complete package.

#include "successline.h"

#include <QDir>

namespace {

// The singular is used only for exactly one, so 0 gives "0 arquivos".
QString files(std::size_t count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" arquivo") : QStringLiteral(" arquivos"));
}

// The time uses a 24-hour clock.
QString time(const QTime& at) { return QStringLiteral(", ás ") + at.toString(QStringLiteral("HH:mm:ss")); }

} // namespace

std::size_t FilesInGame(const TGameReport& report)
{
    // The final 1 is the launch page. For example, 3 copied, 2 in place and a kept engine give
    // 3+2+1+1 = 7.
    return report.copied.size() + report.inPlace.size() + (report.engineKept ? 1 : 0) + 1;
}

QString GameCreatedText(const TGameReport& report, const QTime& at)
{
    return QStringLiteral("Xogo creado en «") + QDir::toNativeSeparators(QString::fromStdString(report.gameFolder)) +
           QStringLiteral("»: ") + files(FilesInGame(report)) + time(at);
}

QString PackageSavedText(const TPublishReport& report, bool scorm, const QString& file, const QTime& at)
{
    // The package's count is its number of entries.
    return (scorm ? QStringLiteral("Paquete SCORM gardado en «") : QStringLiteral("Arquivo zip gardado en «")) +
           QDir::toNativeSeparators(file) + QStringLiteral("»: ") + files(report.entries.size()) + time(at);
}

#include "mediareport.h"

#include <QStringList>

#include "failurewording.h"

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// "un son WAV", "unha imaxe BMP", "unha animación Flash"...
QString kindPhrase(TMediaKind kind)
{
    const QString name = QString::fromLatin1(MediaKindName(kind));
    switch (kind) {
    case TMediaKind::SWF: return QStringLiteral("unha animación Flash");
    case TMediaKind::HTML: return QStringLiteral("unha páxina HTML");
    case TMediaKind::Empty: return QStringLiteral("un arquivo baleiro");
    case TMediaKind::Unknown: return QStringLiteral("un arquivo dun tipo que Quelvor non recoñece");
    default: break;
    }
    return (IsSoundKind(kind) ? QStringLiteral("un son ") : QStringLiteral("unha imaxe ")) + name;
}

QString unloadableLine(const TMediaKindProblem& p)
{
    return q(p.entry) + QStringLiteral(" (é ") + kindPhrase(p.kind) +
           (p.use == TMediaUse::Sound ? QStringLiteral("; o motor só reproduce sons MP3)")
                                      : QStringLiteral("; o motor só mostra imaxes JPEG, PNG e GIF e animacións Flash)"));
}

QString misnamedLine(const TMediaKindProblem& p)
{
    const std::string_view extension = MediaExtension(p.entry);
    return q(p.entry) + QStringLiteral(" (é ") + kindPhrase(p.kind) +
           (extension.empty() ? QStringLiteral(" sen extensión)")
                              : QStringLiteral(" coa extensión ") + q(std::string(extension)) + QLatin1Char(')'));
}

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

QString MediaReportText(const TGameReport& report, bool pageWritten)
{
    QStringList wrongRoot, notLoaded;
    for (const TXMLFileProblem& problem : report.xmlProblems) {
        if (problem.outcome == TXMLPickOutcome::WrongRoot)
            wrongRoot << q(problem.file) + QStringLiteral(" (debe comezar por <") + QString::fromLatin1(ExpectedRootName(problem.kind)) +
                             QStringLiteral(">)");
        else
            notLoaded << q(problem.file);
    }
    // The engine or an XML file that is not there breaks the game as surely as a picture.
    QStringList missing;
    for (const std::string& path : report.missingInputs)
        missing << q(path);
    for (const std::string& path : report.missing)
        missing << q(path);
    if (!report.pageEngineMissing.empty())
        missing << q(report.pageEngineMissing) + QStringLiteral(" (o motor que carga a páxina do xogo)");
    QStringList failed;
    for (const TCopyFailure& failure : report.failed)
        failed << q(failure.source) + QStringLiteral(" → ") + q(failure.target) + QStringLiteral(" (") +
                      GalicianReason(failure.reason) + QLatin1Char(')');
    QStringList twins;
    for (const TCaseTwin& twin : report.caseTwins)
        twins << q(twin.dropped) + QStringLiteral(" (como ") + q(twin.kept) + QLatin1Char(')');
    QStringList unloadable, misnamed;
    for (const TMediaKindProblem& p : report.unloadable)
        unloadable << unloadableLine(p);
    for (const TMediaKindProblem& p : report.misnamed)
        misnamed << misnamedLine(p);
    QStringList replaced;
    for (const TReplacedCopy& copy : report.replaced)
        replaced << q(copy.target) + QStringLiteral(": quedou a copia de ") + q(copy.later) + QStringLiteral(", non a de ") +
                        q(copy.earlier);

    const std::size_t total = static_cast<std::size_t>(wrongRoot.size() + notLoaded.size() + missing.size() +
                                                       failed.size() + twins.size() + replaced.size() +
                                                       unloadable.size() + misnamed.size());
    if (total == 0)
        return {};
    std::size_t room = MediaReportListed;
    // A misnamed file the engine loads all the same leaves the game complete: worth a look only.
    const QString heading = !pageWritten          ? QStringLiteral("Ademais, o xogo está incompleto.")
                            : GameComplete(report) ? QStringLiteral("O xogo creouse, pero convén revisar isto.")
                                                   : QStringLiteral("O xogo creouse, pero está incompleto.");
    QStringList lines{heading};
    listSome(lines, QStringLiteral("Estes arquivos XML non comezan polo elemento que lles corresponde, así que non se buscaron os arquivos que nomean:"),
             wrongRoot, room);
    listSome(lines, QStringLiteral("Estes arquivos XML non se puideron ler, así que non se buscaron os arquivos que nomean:"),
             notLoaded, room);
    listSome(lines, QStringLiteral("Non existen estes arquivos:"), missing, room);
    listSome(lines, QStringLiteral("Non se puideron copiar estes arquivos:"), failed, room);
    listSome(lines,
             QStringLiteral("Non se copiaron estes arquivos porque só se diferencian doutro nas maiúsculas e minúsculas:"),
             twins, room);
    listSome(lines, QStringLiteral("Estes arquivos teñen o mesmo nome ca outros e só quedou a copia dun:"), replaced, room);
    listSome(lines, QStringLiteral("O motor non pode cargar estes arquivos:"), unloadable, room);
    listSome(lines, QStringLiteral("A extensión destes arquivos non corresponde ao seu contido:"), misnamed, room);
    const std::size_t listed = MediaReportListed - room;
    if (total > listed)
        lines << QString() << QStringLiteral("… e %1 máis.").arg(total - listed);
    return lines.join(QLatin1Char('\n'));
}

// The text of the report "Crear xogo" shows when the game lacks files, its long lists cut short.

#include "mediareport.h"

#include <QStringList>

#include "failurewording.h"
#include "mediawording.h"
#include "pathrules.h"

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// Each line names the entry, then in brackets why the engine cannot load it, worded by
// UnloadableWhy from what the file is used for and the kind it holds.
QString unloadableLine(const TMediaKindProblem& p)
{
    return q(p.entry) + QStringLiteral(" (") + UnloadableWhy(p.use, p.kind) + QLatin1Char(')');
}

// Same shape as an unloadable line, but the reason comes from the entry's own name and its kind
// rather than its use, so the text can set the extension against the content.
QString misnamedLine(const TMediaKindProblem& p) { return q(p.entry) + QStringLiteral(" (") + MisnamedWhy(p.entry, p.kind) + QLatin1Char(')'); }

// Adds a heading and as many of `paths` as there is room for.
void listSome(QStringList& lines, const QString& heading, const QStringList& paths, std::size_t& room)
{
    // An empty list, or no room left, adds no heading either, so a heading never stands in the
    // report without at least one path under it.
    if (paths.isEmpty() || room == 0)
        return;
    // The empty string becomes a blank line once the lines are joined, setting each group apart
    // from the one before.
    lines << QString() << heading;
    for (const QString& path : paths) {
        // `room` is one budget shared by every call, so the lists called first take it first. With
        // room 3 and five paths, three are listed, room ends at 0, and every later list adds
        // nothing.
        if (room == 0)
            break;
        lines << QStringLiteral("  ") + path;
        --room;
    }
}

} // namespace

QString MediaReportText(const TGameReport& report, bool pageWritten)
{
    // Each XML problem goes to one of three lists by how reading it ended; each of these lists
    // ends up with its own heading saying its names were not searched.
    QStringList wrongRoot, notLoaded, noAttributes;
    for (const TXMLFileProblem& problem : report.xmlProblems) {
        switch (problem.read.outcome) {
        case TXMLPickOutcome::WrongRoot:
            wrongRoot << q(problem.file) + QStringLiteral(" (debe comezar por <") +
                             QString::fromLatin1(ExpectedRootName(problem.kind)) + QStringLiteral(">)");
            break;
        case TXMLPickOutcome::NotLoaded:
            notLoaded << (problem.read.fileError || problem.read.line <= 0
                              ? q(problem.file)
                              : q(problem.file) + QStringLiteral(" (liña %1)").arg(problem.read.line));
            break;
        case TXMLPickOutcome::RootWithoutAttributes:
            // Only a root that names some files is listed; one naming none loses nothing. A count
            // of 1 takes the singular wording.
            if (problem.read.unlisted > 0)
                noAttributes << q(problem.file) + (problem.read.unlisted == 1
                                                       ? QStringLiteral(" (nomea 1 arquivo)")
                                                       : QStringLiteral(" (nomea %1 arquivos)").arg(problem.read.unlisted));
            break;
        // A file scanned as expected has nothing to report.
        case TXMLPickOutcome::Scanned: break;
        }
    }
    // The engine or an XML file that is not there breaks the game as surely as a picture.
    QStringList missing;
    // Missing inputs (the engine, an XML file) come ahead of missing media in the same list.
    for (const std::string& path : report.missingInputs)
        missing << q(path);
    for (const std::string& path : report.missing) {
        // When the folder holds a name close to the missing one, that name is shown beside it as a
        // hint, such as "foto.JPG (no cartafol hai «foto.jpg»)".
        const auto nearMiss = report.nearMisses.find(path);
        missing << (nearMiss == report.nearMisses.end()
                        ? q(path)
                        : q(path) + QStringLiteral(" (no cartafol hai «") + q(nearMiss->second) + QStringLiteral("»)"));
    }
    // The engine the page loads joins the missing list, with a note saying what it is for.
    if (!report.pageEngineMissing.empty())
        missing << q(report.pageEngineMissing) + QStringLiteral(" (o motor que carga a páxina do xogo)");
    QStringList notFlash;
    if (!report.engineNotFlash.empty())
        notFlash << q(report.engineNotFlash) + QStringLiteral(" (o motor que carga a páxina do xogo)");
    QStringList folders;
    for (const TFolderEntry& folder : report.folders)
        folders << q(folder.entry) + (folder.emptyName ? QStringLiteral(" (nome baleiro)") : QString());
    QStringList outside;
    for (const std::string& entry : report.outside)
        outside << q(entry);
    QStringList failed;
    for (const TCopyFailure& failure : report.failed)
        failed << q(failure.source) + QStringLiteral(" → ") + q(failure.target) + QStringLiteral(" (") +
                      GalicianReason(failure.reason) + QLatin1Char(')');
    // Folders that could not be made share the failed list with uncopied files, each with how many
    // files were lost with it; 1 takes the singular wording.
    for (const TUnmadeFolder& folder : report.unmadeFolders)
        failed << q(folder.folder) + QStringLiteral(" (") + GalicianReason(folder.reason) +
                      (folder.notCopied == 1 ? QStringLiteral("; non se copiou nel 1 arquivo")
                                             : QStringLiteral("; non se copiaron nel %1 arquivos").arg(folder.notCopied)) +
                      QLatin1Char(')');
    QStringList twins;
    for (const TCaseTwin& twin : report.caseTwins)
        twins << q(twin.dropped) + QStringLiteral(" (como ") + q(twin.kept) + QLatin1Char(')');
    QStringList caseNamesakes;
    for (const TCaseTwin& namesake : report.caseNamesakes)
        caseNamesakes << q(namesake.dropped) + QStringLiteral(" (como ") + q(namesake.kept) + QLatin1Char(')');
    QStringList unloadable, misnamed;
    for (const TMediaKindProblem& p : report.unloadable)
        unloadable << unloadableLine(p);
    for (const TMediaKindProblem& p : report.misnamed)
        misnamed << misnamedLine(p);
    QStringList wrongSpeed;
    for (const TWrongSpeed& w : report.wrongSpeed)
        wrongSpeed << WrongSpeedLine(w);
    QStringList stick, web;
    for (const TStickName& name : report.stickNames)
        stick << q(name.name) + QStringLiteral(" (") + StickWhy(name.problem) + QLatin1Char(')');
    for (const TWebName& name : report.webNames)
        web << q(name.name) + QStringLiteral(" (") + WebWhy(name.character) + QLatin1Char(')');
    QStringList replaced;
    for (const TReplacedCopy& copy : report.replaced)
        replaced << q(copy.target) + QStringLiteral(": quedou a copia de ") + q(copy.later) + QStringLiteral(", non a de ") +
                        q(copy.earlier);

    // What is said of the game as a whole, beside the lists.
    QStringList notes;
    // Notes are about the game as a whole and are not counted against `room`, so every note is
    // always shown.
    if (!report.cutExtension.empty())
        notes << QStringLiteral("O xogo chamarase «") + q(ExtractFileName(report.pagePath)) +
                     QStringLiteral("»: tomouse «") + q(report.cutExtension) + QStringLiteral("» pola extensión do nome.");
    if (report.replacedPage)
        notes << QStringLiteral("Substituíuse a páxina doutro xogo do mesmo nome: ") + q(report.pagePath);
    if (report.engineKeptDiffers)
        notes << QStringLiteral("No cartafol de destino xa había un motor, distinto do escollido, e non se substituíu: "
                                "o xogo carga o que había. Para usar o escollido, borre antes ") +
                     q(report.engineTarget) + QLatin1Char('.');
    if (report.cancelled)
        notes << QStringLiteral("Cancelouse antes de rematar: non se copiou o resto nin se escribiu a páxina de inicio do xogo.");
    if (report.flushFailure)
        notes << QStringLiteral("Non se puido asegurar que o xogo quedase gardado no disco (") +
                     GalicianReason(*report.flushFailure) + QStringLiteral(").");

    // This array only counts the paths; the order in which lists are printed is set by the
    // listSome calls below.
    const QStringList* const lists[] = {&wrongRoot, &notLoaded, &noAttributes, &missing, &notFlash, &folders, &outside, &failed,
                                        &twins, &caseNamesakes, &replaced, &unloadable, &misnamed, &wrongSpeed, &stick, &web};
    std::size_t total = 0;
    for (const QStringList* list : lists)
        total += static_cast<std::size_t>(list->size());
    // With no paths and no notes the result is an empty string, meaning there is nothing to
    // report.
    if (total == 0 && notes.isEmpty())
        return {};
    // One limit for all lists together, not one limit per list.
    std::size_t room = MediaReportListed;
    // A misnamed file the engine loads all the same, or a sound it plays at the wrong speed,
    // leaves the game complete: worth a look only.
    const QString heading = report.cancelled      ? QStringLiteral("O xogo non se rematou.")
                            : !pageWritten         ? QStringLiteral("Ademais, o xogo está incompleto.")
                            : GameComplete(report) ? QStringLiteral("O xogo creouse, pero convén revisar isto.")
                                                   : QStringLiteral("O xogo creouse, pero está incompleto.");
    // The heading comes first, then each note after a blank line, then the lists.
    QStringList lines{heading};
    for (const QString& note : notes)
        lines << QString() << note;
    // XML problems are listed first because they explain why the files those XML files name were
    // never looked for.
    listSome(lines, QStringLiteral("Estes arquivos XML non comezan polo elemento que lles corresponde, así que non se buscaron os arquivos que nomean:"),
             wrongRoot, room);
    listSome(lines, QStringLiteral("Estes arquivos XML non se puideron ler, así que non se buscaron os arquivos que nomean:"),
             notLoaded, room);
    listSome(lines,
             QStringLiteral("Estes arquivos de preguntas comezan por <xogo> sen ningún atributo, así que non se buscaron os arquivos que nomean:"),
             noAttributes, room);
    // Missing files come before naming problems, so a report cut short still shows what breaks the
    // game.
    listSome(lines, QStringLiteral("Non existen estes arquivos:"), missing, room);
    listSome(lines, QStringLiteral("Estes nomes son de cartafoles, non de arquivos, así que non se copiou nada por eles:"),
             folders, room);
    listSome(lines, QStringLiteral("Estes arquivos están fóra do cartafol do arquivo XML:"), outside, room);
    listSome(lines, QStringLiteral("Estes motores non son películas Flash, así que o xogo non pode comezar:"), notFlash,
             room);
    listSome(lines, QStringLiteral("Non se puideron copiar estes arquivos ou crear estes cartafoles:"), failed, room);
    listSome(lines,
             QStringLiteral("Non se copiaron estes arquivos porque só se diferencian doutro nas maiúsculas e minúsculas:"),
             twins, room);
    listSome(lines,
             QStringLiteral("Non se copiaron estes arquivos porque o seu nome só se diferencia do doutro arquivo do xogo "
                            "nas maiúsculas e minúsculas, e unha memoria USB ou un disco de Windows tomaríaos polo mesmo:"),
             caseNamesakes, room);
    listSome(lines, QStringLiteral("Estes arquivos teñen o mesmo nome ca outros e só quedou a copia dun:"), replaced, room);
    listSome(lines, QStringLiteral("O motor non pode cargar estes arquivos:"), unloadable, room);
    listSome(lines, QStringLiteral("A extensión destes arquivos non corresponde ao seu contido:"), misnamed, room);
    listSome(lines, QStringLiteral("O xogo reproduce estes sons á velocidade errada:"), wrongSpeed, room);
    listSome(lines, QStringLiteral("Estes nomes non se poden copiar a unha memoria USB nin a un disco de Windows:"), stick,
             room);
    listSome(lines, QStringLiteral("Un navegador non pode pedir estes arquivos a un servidor web; cámbielles o nome:"), web,
             room);
    // This gives how many paths were printed. For example, with a limit of 20 used up and 27 paths
    // in all, the report ends "… e 7 máis."; when everything fits, no tail is added.
    const std::size_t listed = MediaReportListed - room;
    if (total > listed)
        lines << QString() << QStringLiteral("… e %1 máis.").arg(total - listed);
    // Joined with newlines; the empty entries added above become the blank lines between groups.
    return lines.join(QLatin1Char('\n'));
}

// The state line of a picked XML file, its rows in "Arquivos do xogo", and the engine's line.

#include "xmlfilestate.h"

#include <algorithm>

#include "examinedfile.h"
#include "mediakind.h"
#include "mediawording.h"
#include "readerhelp.h"

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// Picks `one` when n is 1, else puts n in the "%1" of `many`: count(3, "1 arquivo", "%1 arquivos")
// gives "3 arquivos".
QString count(int n, const char* one, const char* many) { return n == 1 ? QString::fromUtf8(one) : QString::fromUtf8(many).arg(n); }

// What counts, on the row's one line, as a file that is not there and as one that is of no use.
bool notThere(const TMediaEntryCheck& e)
{
    // Any other target, a regular file included, is left for the "of no use" checks in
    // XMLRowState.
    switch (e.findings.target) {
    case TEntryTarget::Missing:
    case TEntryTarget::Folder:
    case TEntryTarget::EmptyName: return true;
    default: return false;
    }
}

QString useText(const std::array<std::int32_t, 2>& lineAs)
{
    // Index 0 nonzero means the entry is used as a picture, index 1 as a sound. When neither is
    // set, the text is "imaxe".
    const bool picture = lineAs[0] != 0, sound = lineAs[1] != 0;
    return picture && sound ? QStringLiteral("imaxe e son") : sound ? QStringLiteral("son") : QStringLiteral("imaxe");
}

} // namespace

TRowState XMLRowState(const TXMLFileCheck& check, TXMLFileKind kind)
{
    // Each outcome that says why the file cannot be used returns early with an Error mark. Only a
    // root without attributes that left no file unlisted, and a scanned file, go on to the counts.
    switch (check.read.outcome) {
    case TXMLPickOutcome::NotLoaded:
        // A file deleted or renamed away since it was picked did not load either; say why.
        if (check.read.fileError && TExaminedFile(check.file).Kind() == TFileKind::Missing)
            return {QStringLiteral("Erro no arquivo (non existe)"), TStateMark::Error};
        if (check.read.trouble == TXMLRead::TTrouble::Utf16)
            return {QStringLiteral("Erro no arquivo (está en UTF-16: gárdeo como UTF-8)"), TStateMark::Error};
        if (check.read.trouble == TXMLRead::TTrouble::TooLarge)
            return {QStringLiteral("Erro no arquivo (é demasiado grande: máis de %1 MB)").arg(TXMLDoc::MaxFileBytes >> 20),
                    TStateMark::Error};
        // The line number is shown only for a parse error with a positive line. This return alone
        // carries a detail, the reader's Galician help.
        return {check.read.fileError || check.read.line <= 0
                    ? QStringLiteral("Erro no arquivo")
                    : QStringLiteral("Erro no arquivo (liña %1)").arg(check.read.line),
                TStateMark::Error, QString::fromStdString(ReaderHelp(check.read).galician)};
    case TXMLPickOutcome::WrongRoot:
        return {kind == TXMLFileKind::Questions ? QStringLiteral("Non é un arquivo de preguntas")
                                                : QStringLiteral("Non é un arquivo de taboleiro"),
                TStateMark::Error};
    case TXMLPickOutcome::RootWithoutAttributes:
        if (check.read.unlisted > 0)
            return {QStringLiteral("<xogo> sen atributos: ") +
                        count(check.read.unlisted, "non se buscou 1 arquivo", "non se buscaron %1 arquivos"),
                    TStateMark::Error};
        break;
    case TXMLPickOutcome::Scanned: break;
    }
    // `total` counts entries only. Twin findings and the file-level web or stick findings add to
    // the missing and useless counts but not to it.
    const int total = static_cast<int>(check.entries.size());
    int missing = 0, useless = 0;
    // Each entry counts once: as not there first, else as of no use if any one of its faults
    // holds.
    for (const TMediaEntryCheck& e : check.entries) {
        if (notThere(e))
            ++missing;
        else if (EntryFaulty(e) || e.findings.misnamed || !e.findings.wrongRates.empty() || e.findings.stick)
            ++useless;
    }
    for (const TCaseTwinCheck& t : check.twins) {
        if (t.finding == TTwinFinding::Missing)
            ++missing;
        else if (t.finding == TTwinFinding::Twin)
            ++useless;
    }
    // A file-level web or stick finding adds a single count, however many entries it touches.
    if (check.web || check.stick)
        ++useless;
    if (total == 0 && missing + useless == 0)
        return {QStringLiteral("Non nomea ningún arquivo"), TStateMark::Ok};
    if (missing + useless == 0)
        return {count(total, "1 arquivo, presente", "%1 arquivos, todos presentes"), TStateMark::Ok};
    // With 3 entries, 2 missing and 1 useless, the text is "3 arquivos: 2 non existen, 1 non
    // serve", with a Warning mark.
    QString text = count(total, "1 arquivo", "%1 arquivos") + QStringLiteral(": ");
    QStringList parts;
    if (missing > 0)
        parts << count(missing, "1 non existe", "%1 non existen");
    if (useless > 0)
        parts << count(useless, "1 non serve", "%1 non serven");
    return {text + parts.join(QStringLiteral(", ")), TStateMark::Warning};
}

std::vector<TGameFileRow> GameFileRows(const TXMLFileCheck& check)
{
    std::vector<TGameFileRow> rows;
    const std::string folder = ExtractFilePath(check.file);
    for (const TMediaEntryCheck& e : check.entries) {
        TGameFileRow row;
        row.name = q(e.name);
        row.line = e.line;
        row.use = useText(e.lineAs);
        const TEntryState state = EntryState(e);
        row.state = state.text;
        row.problem = state.problem;
        row.path = q(e.entry);
        row.there = e.findings.target == TEntryTarget::File;
        const std::optional<TMediaKind>& kind = e.findings.kind;
        // A thumbnail is offered only for a present, carried file whose content was found to be
        // JPEG, PNG or GIF.
        row.preview = e.findings.target == TEntryTarget::File && !e.findings.notCarried && kind &&
                      (*kind == TMediaKind::JPEG || *kind == TMediaKind::PNG || *kind == TMediaKind::GIF);
        rows.push_back(row);
    }
    for (const TCaseTwinCheck& t : check.twins) {
        // A twin with no finding gets no row.
        if (t.finding == TTwinFinding::None)
            continue;
        TGameFileRow row;
        // The shown name is the dropped path with the folder's length cut from its front. std::min
        // keeps substr in range when the path is shorter than the folder.
        row.name = q(t.twin.dropped.substr(std::min(folder.size(), t.twin.dropped.size())));
        row.line = t.line;
        row.use = useText(t.lineAs);
        const TEntryState state = TwinState(t);
        row.state = state.text;
        row.problem = state.problem;
        row.path = q(t.twin.dropped);
        row.there = t.finding == TTwinFinding::Twin;
        rows.push_back(row);
    }
    // Moves rows with a problem to the front, keeping order within each group: entries before
    // twins, each in the file's order.
    std::stable_partition(rows.begin(), rows.end(), [](const TGameFileRow& row) { return row.problem; });
    return rows;
}

TRowState EngineState(const std::string& engine)
{
    TExaminedFile file(engine);
    // A folder reads as "Non existe", as a missing path does. Other kinds and unreadable files
    // read as "Non se pode ler".
    switch (file.Kind()) {
    case TFileKind::Missing:
    case TFileKind::Folder: return {QStringLiteral("Non existe"), TStateMark::Error};
    case TFileKind::Other:
    case TFileKind::Unreadable: return {QStringLiteral("Non se pode ler"), TStateMark::Error};
    case TFileKind::Regular: break;
    }
    // A regular file is judged by its content, not its name. Only content found to be SWF passes.
    const std::optional<TMediaKind> kind = MediaKindOf(file);
    if (!kind || *kind != TMediaKind::SWF)
        return {QStringLiteral("Non é unha película Flash"), TStateMark::Error};
    // An empty state, with mark None, means the engine is fine and nothing is shown.
    return {};
}

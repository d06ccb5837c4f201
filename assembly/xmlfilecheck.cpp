// Checking one XML file: how it reads and what the media rules find of each entry it names.

#include "xmlfilecheck.h"

#include <algorithm>
#include <map>

namespace {

// Picture maps to slot 0 and every other use to slot 1, matching the picture-then-sound order of
// lineAs.
std::size_t useIndex(TMediaUse use) { return use == TMediaUse::Picture ? 0 : 1; }

} // namespace

TXMLFileCheck CheckXMLFile(const std::string& file, std::optional<TXMLFileKind> kind, const TPathRules& rules,
                           const std::atomic<bool>* stop)
{
    TXMLFileCheck check;
    check.file = file;
    TXMLDoc doc;
    TMediaList list;
    std::map<std::string, std::array<std::int32_t, 3>> lines; // each spelling: first, as picture, as sound
    const TMediaSource source = [&](const std::string& entry, const TXMLNode& node, TMediaUse use) {
        std::array<std::int32_t, 3>& at = lines[entry];
        if (at[0] == 0)
            at[0] = node.Line();
        if (at[1 + useIndex(use)] == 0)
            at[1 + useIndex(use)] = node.Line();
    };
    // Only a Scanned read fills the list. A questions root without attributes reaches
    // ScanQuestions, which returns before listing, and a failed read never scans.
    check.read = ReadXMLFile(doc, file, kind, list, source, rules);
    const std::string fileName = ExtractFileName(file, rules);
    check.stick = StickRefuses(fileName);
    check.web = WebBreaks(fileName);

    const std::string folder = ExtractFilePath(file, rules);
    // Slots are indexed by list position, so entries stay in list order whatever order the placer
    // visits them in. Slots skipped after stop keep their defaults.
    check.entries.resize(static_cast<std::size_t>(list.Count()));
    TMediaPlacer placer(list, file, IdentityOf(file), rules);
    for (const int i : placer.Order()) {
        if (stop && *stop)
            break;
        TMediaEntryCheck& e = check.entries[static_cast<std::size_t>(i)];
        e.entry = list.Items(i);
        // The folder prefix is cut off to leave the name as written; the min keeps substr in range
        // for an entry shorter than the folder.
        e.name = e.entry.substr(std::min(folder.size(), e.entry.size()));
        // Lines are kept by spelling; the listed one is the first met, so it has them all.
        const std::array<std::int32_t, 3>& at = lines[e.entry];
        e.line = at[0];
        e.lineAs = {at[1], at[2]};
        TExaminedFile examined(e.entry);
        // A single TExaminedFile per entry serves both the media checks and the placer's identity,
        // so both judge the same examination of the file.
        e.findings = CheckMediaEntry(e.entry, folder, list.UsedAs(i, TMediaUse::Picture), list.UsedAs(i, TMediaUse::Sound),
                                     examined, rules);
        e.placement = placer.Place(i, EntryCopied(e.findings), examined.Identity());
        if (e.placement.place == TPlace::Namesake || e.placement.place == TPlace::CaseNamesake)
            e.other = list.Items(e.placement.other);
        else if (e.placement.place == TPlace::XMLCopyName)
            e.other = file;
    }
    // Twins were never listed, so their lines come only from the spelling map, which source filled
    // as each spelling was offered.
    for (const TCaseTwin& twin : list.CaseTwins()) {
        const std::array<std::int32_t, 3>& at = lines[twin.dropped];
        check.twins.push_back({twin, at[0], {at[1], at[2]}, CheckCaseTwin(twin)});
    }
    return check;
}

bool EntryFaulty(const TMediaEntryCheck& entry)
{
    switch (entry.placement.place) {
    case TPlace::Namesake:
    // A namesake is a fault only when it is not the same file as the entry that takes its place.
    case TPlace::CaseNamesake: return !entry.placement.sameFile;
    case TPlace::XMLCopyName: return true;
    case TPlace::Copy:
    case TPlace::XMLFileItself:
    case TPlace::NotCopied: break;
    }
    // Copy, XMLFileItself and NotCopied are judged by their media findings alone.
    return !EntryComplete(entry.findings);
}

bool XMLFileComplete(const TXMLFileCheck& check)
{
    switch (check.read.outcome) {
    case TXMLPickOutcome::Scanned: break;
    case TXMLPickOutcome::RootWithoutAttributes:
        // A root without attributes counts against completeness only when its content would have
        // named at least one medium.
        if (check.read.unlisted > 0)
            return false;
        break;
    case TXMLPickOutcome::WrongRoot:
    case TXMLPickOutcome::NotLoaded: return false;
    }
    // A web finding on the XML file's own name makes the file incomplete whatever its entries are.
    if (check.web)
        return false;
    for (const TMediaEntryCheck& entry : check.entries)
        if (EntryFaulty(entry))
            return false;
    // Any twin whose finding is not None makes the file incomplete; with no twins this passes.
    return std::none_of(check.twins.begin(), check.twins.end(),
                        [](const TCaseTwinCheck& t) { return t.finding != TTwinFinding::None; });
}

// quelvor-cli check FILE...: what an author runs before building a game. Faults are printed
// in the form editors jump to: FILE:LINE: error: MESSAGE for a file the reader refuses, and
// FILE:LINE: warning: ... at the line that names a media file that is missing, that cannot be
// read, that the engine cannot load, or whose extension says another kind than its content.
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "commands.h"
#include "gamecreation.h"
#include "loadreport.h"
#include "mediakindtext.h"
#include "medialist.h"
#include "pathrules.h"
#include "quoting.h"
#include "scans.h"
#include "xmlfileread.h"

namespace {

// Entries that differ only in letter case are one entry of the list, so they are one here.
struct LessIgnoringCase {
    bool operator()(const std::string& a, const std::string& b) const { return CompareTextIgnoringCase(a, b) < 0; }
};

// Where an entry is first named: for any use, and for each use.
struct TNamedAt {
    std::int32_t first = 0;
    std::array<std::int32_t, 2> byUse{}; // 0: not named for that use
};

std::size_t useIndex(TMediaUse use) { return use == TMediaUse::Picture ? 0 : 1; }

void warnNeither(const std::string& file, std::ostream& out)
{
    out << file << ": warning: its first top-level node is neither \"xogo\" (questions file) nor \"config\" (board file), so "
           "it names no media\n";
}

// True when the file loads and names no media that is missing, unreadable or unloadable.
bool checkFile(const std::string& file, std::ostream& out)
{
    TXMLDoc doc;
    TMediaList list;
    std::map<std::string, TNamedAt, LessIgnoringCase> named;
    std::map<std::string, std::int32_t> spelledAt; // each spelling's first line, letter case kept
    const TMediaSource source = [&](const std::string& entry, const TXMLNode& node, TMediaUse use) {
        spelledAt.emplace(entry, node.Line());
        TNamedAt& at = named[entry];
        if (at.first == 0)
            at.first = node.Line();
        if (at.byUse[useIndex(use)] == 0)
            at.byUse[useIndex(use)] = node.Line();
    };
    const TXMLRead read = ReadXMLFile(doc, file, std::nullopt, list, source);
    if (read.outcome == TXMLPickOutcome::NotLoaded) {
        PrintLoadError(file, read, out);
        return false;
    }
    if (read.outcome == TXMLPickOutcome::WrongRoot) {
        warnNeither(file, out);
        return true;
    }
    const TXMLFileKind kind = *read.kind;
    out << file << (kind == TXMLFileKind::Questions ? ": questions file, " : ": board file, ") << list.Count()
        << " media\n";
    bool complete = true;
    for (const std::string& entry : list) {
        if (MediaEntryMissing(entry)) {
            out << file << ':' << named.at(entry).first << ": warning: missing media " << Quote(entry) << '\n';
            complete = false;
        }
    }
    // A second spelling of a file that is there, naming no file itself: missing in the build.
    for (const TCaseTwin& twin : list.CaseTwins()) {
        if (MediaEntryMissing(twin.dropped) && !MediaEntryMissing(twin.kept)) {
            out << file << ':' << spelledAt.at(twin.dropped) << ": warning: missing media " << Quote(twin.dropped)
                << '\n';
            complete = false;
        }
    }
    // The engine's view of the files that are there, as "Crear xogo" reports it.
    for (int i = 0; i < list.Count(); ++i) {
        const std::string& entry = list.Items(i);
        if (const std::optional<TFailureReason> reason = MediaEntryUnreadable(entry)) {
            // Its copy would fail: the build could not be complete.
            out << file << ':' << named.at(entry).first << ": warning: cannot read " << Quote(entry) << ": "
                << FailureText(*reason) << '\n';
            complete = false;
            continue;
        }
        std::vector<TMediaKindProblem> unloadable, misnamed;
        CheckMediaKind(list, i, unloadable, misnamed);
        for (const TMediaKindProblem& p : unloadable)
            out << file << ':' << named.at(entry).byUse[useIndex(p.use)] << ": warning: " << Quote(entry) << " is "
                << UnloadableWhy(p.use, p.kind) << '\n';
        for (const TMediaKindProblem& p : misnamed)
            out << file << ':' << named.at(entry).first << ": warning: " << Quote(entry) << " is "
                << MisnamedWhy(entry, p.kind) << '\n';
        complete = complete && unloadable.empty();
    }
    return complete;
}

} // namespace

int RunCheck(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        err << "usage: quelvor-cli check FILE...\n";
        return 2;
    }
    bool allGood = true;
    for (const std::string& file : args)
        allGood = checkFile(file, out) && allGood;
    return allGood ? 0 : 1;
}

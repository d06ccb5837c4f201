// quelvor-cli check FILE...: what an author runs before building a game. Faults are printed
// in the form editors jump to: FILE:LINE: error: MESSAGE for a file the reader refuses, and
// FILE:LINE: warning: missing media "ENTRY" at the line that names a missing media file.
#include <cstdint>
#include <map>

#include "commands.h"
#include "gamecreation.h"
#include "loadreport.h"
#include "medialist.h"
#include "pathrules.h"
#include "quoting.h"
#include "scans.h"
#include "xmlparser.h"

namespace {

// Entries that differ only in letter case are one entry of the list, so they are one here.
struct LessIgnoringCase {
    bool operator()(const std::string& a, const std::string& b) const { return CompareTextIgnoringCase(a, b) < 0; }
};

void warnNeither(const std::string& file, std::ostream& out)
{
    out << file << ": warning: its first top-level node is neither \"xogo\" (questions file) nor \"config\" (board file), so "
           "it names no media\n";
}

// True when the file loads and names no missing media.
bool checkFile(const std::string& file, std::ostream& out)
{
    TXMLDoc doc;
    if (!LoadReportingErrors(doc, file, out))
        return false;
    if (doc.Nodes().Count() == 0) {
        warnNeither(file, out);
        return true;
    }
    const TXMLNode& root = doc.Nodes().Items(0);
    const std::string folder = ExtractFilePath(file, TPathRules::Native());
    TMediaList list;
    std::map<std::string, std::int32_t, LessIgnoringCase> lines; // where each entry is first named
    const TMediaSource source = [&lines](const std::string& entry, const TXMLNode& node) {
        lines.emplace(entry, node.Line());
    };
    if (root.Name() == "xogo") {
        ScanQuestionsWithSources(root, folder, list, source);
        out << file << ": questions file, " << list.Count() << " media\n";
    } else if (root.Name() == "config") {
        ScanBoardWithSources(root, folder, list, source);
        out << file << ": board file, " << list.Count() << " media\n";
    } else {
        warnNeither(file, out);
        return true;
    }
    bool complete = true;
    for (const std::string& entry : list) {
        if (MediaEntryMissing(entry)) {
            out << file << ':' << lines.at(entry) << ": warning: missing media " << Quote(entry) << '\n';
            complete = false;
        }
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

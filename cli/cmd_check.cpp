// quelvor-cli check FILE...: what an author runs before building a game. Faults are printed
// as FILE:LINE: error: MESSAGE, the form editors jump to.
#include "commands.h"
#include "gamecreation.h"
#include "loadreport.h"
#include "medialist.h"
#include "pathrules.h"
#include "scans.h"
#include "xmlparser.h"

namespace {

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
    const std::optional<TXMLFileKind> kind = KindOf(doc);
    if (!kind) {
        warnNeither(file, out);
        return true;
    }
    TMediaList list;
    ScanMedia(*kind, doc.Nodes().Items(0), ExtractFilePath(file, TPathRules::Native()), list);
    out << file << (*kind == TXMLFileKind::Questions ? ": questions file, " : ": board file, ") << list.Count()
        << " media\n";
    bool complete = true;
    for (const std::string& entry : list) {
        if (MediaEntryMissing(entry)) {
            out << file << ": missing media: " << entry << '\n';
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

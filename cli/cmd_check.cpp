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
    if (doc.Nodes().Count() == 0) {
        warnNeither(file, out);
        return true;
    }
    const TXMLNode& root = doc.Nodes().Items(0);
    const std::string folder = ExtractFilePath(file, TPathRules::Native());
    TMediaList list;
    if (root.Name() == "xogo") {
        ScanQuestions(root, folder, list);
        out << file << ": questions file, " << list.Count() << " media\n";
    } else if (root.Name() == "config") {
        ScanBoard(root, folder, list);
        out << file << ": board file, " << list.Count() << " media\n";
    } else {
        warnNeither(file, out);
        return true;
    }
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

// quelvor-cli media FILE: the media list a pick of FILE gives the window.
#include "commands.h"
#include "quoting.h"
#include "medialist.h"
#include "pathrules.h"
#include "scans.h"
#include "xmlparser.h"

int RunMedia(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        err << "usage: quelvor-cli media FILE\n";
        return 2;
    }
    const std::string& file = args[0];
    TXMLDoc doc;
    TMediaList list;
    int status = 0;
    std::string error;
    try {
        doc.LoadFromFile(file);
        const std::string folder = ExtractFilePath(file, TPathRules::Native());
        if (doc.Nodes().Count() > 0) {
            const TXMLNode& root = doc.Nodes().Items(0);
            if (root.Name() == "xogo")
                ScanQuestions(root, folder, list);
            else if (root.Name() == "config")
                ScanBoard(root, folder, list);
        }
    } catch (const EXMLException& e) {
        error = e.what();
        status = 1;
    } catch (const EXMLFileError& e) {
        err << "quelvor-cli: " << e.what() << '\n';
        return 2;
    }
    for (const std::string& entry : list)
        out << Quote(entry) << '\n';
    if (status != 0)
        out << "error " << Quote(error) << '\n' << "line " << doc.Line() << '\n';
    return status;
}

// quelvor-cli tree FILE: prints exactly the tree the reader built.
#include "commands.h"
#include "treeprint.h"
#include "xmlparser.h"

int RunTree(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        err << "usage: quelvor-cli tree FILE\n";
        return 2;
    }
    TXMLDoc doc;
    // A refusal by the reader is a result of the command, printed on out with status 1; a file
    // that cannot be read goes to err with status 2.
    try {
        doc.LoadFromFile(args[0]);
    } catch (const EXMLException& e) {
        PrintRefusal(e, doc, out);
        return 1;
    } catch (const EXMLFileError& e) {
        err << "quelvor-cli: " << e.what() << '\n';
        return 2;
    }
    PrintTree(doc, out);
    return 0;
}

// quelvor-cli media FILE: the media list a pick of FILE gives the window.
#include "commands.h"
#include "filearguments.h"
#include "medialist.h"
#include "quoting.h"
#include "xmlfileread.h"

int RunMedia(const Args& args, std::ostream& out, std::ostream& err)
{
    // Exactly one FILE: none or more is a usage error with status 2, and nothing is read.
    if (args.size() != 1) {
        err << "usage: quelvor-cli media FILE\n";
        return 2;
    }
    const std::string& file = args[0];
    TXMLDoc doc;
    TMediaList list;
    // The file is made absolute first, so that its media are looked for from its own folder; the
    // read fills list with what the file names as it goes.
    const TXMLRead read = ReadXMLFile(doc, XMLFileArgument(file), std::nullopt, list);
    if (read.fileError) {
        err << "quelvor-cli: " << read.error << '\n';
        return 2;
    }
    // The entries are printed before the outcome is looked at, so a file the reader refused still
    // lists what it named up to that point, then the error and its line, with status 1.
    for (const std::string& entry : list)
        out << Quote(entry) << '\n';
    if (read.outcome == TXMLPickOutcome::NotLoaded) {
        out << "error " << Quote(read.error) << '\n' << "line " << read.line << '\n';
        return 1;
    }
    return 0;
}

// Prints why an XML file could not be loaded, at its line when the reader refused it.

#include "loadreport.h"

#include "readerhelp.h"

void PrintLoadError(const std::string& file, const TXMLRead& read, std::ostream& out)
{
    if (read.fileError) {
        out << file << ": error: " << read.error << '\n';
        return;
    }
    const std::string at = file + ':' + std::to_string(read.line);
    out << at << ": error: " << read.error << '\n';
    // The reader's message says what it met; the note says what to change.
    const TReaderHelp help = ReaderHelp(read);
    if (!help.english.empty())
        out << at << ": note: " << help.english << '\n';
}

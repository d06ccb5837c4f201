// Prints why an XML file could not be loaded, at its line when the reader refused it.

#include "loadreport.h"

void PrintLoadError(const std::string& file, const TXMLRead& read, std::ostream& out)
{
    if (read.fileError)
        out << file << ": error: " << read.error << '\n';
    else
        out << file << ':' << read.line << ": error: " << read.error << '\n';
}

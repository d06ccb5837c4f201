#include "loadreport.h"

bool LoadReportingErrors(TXMLDoc& doc, const std::string& file, std::ostream& out)
{
    try {
        doc.LoadFromFile(file);
    } catch (const EXMLException& e) {
        out << file << ':' << doc.Line() << ": error: " << e.what() << '\n';
        return false;
    } catch (const EXMLFileError& e) {
        out << file << ": error: " << e.what() << '\n';
        return false;
    }
    return true;
}

// Loading an author's XML file for a command that reports faults in the form editors jump
// to: FILE:LINE: error: MESSAGE, or FILE: error: REASON when the file cannot be read.
#pragma once

#include <ostream>
#include <string>

#include "xmlparser.h"

// False, with the fault printed to `out`, when the file does not load.
bool LoadReportingErrors(TXMLDoc& doc, const std::string& file, std::ostream& out);

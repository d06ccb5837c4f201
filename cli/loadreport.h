// Loading an author's XML file for a command, and printing why it failed.
//
// Loading an author's XML file for a command that reports faults in the form editors jump
// to: FILE:LINE: error: MESSAGE and FILE:LINE: note: what to change, or FILE: error: REASON
// when the file cannot be read.
#pragma once

#include <ostream>
#include <string>

#include "xmlfileread.h"

// Prints why `file` did not load.
void PrintLoadError(const std::string& file, const TXMLRead& read, std::ostream& out);

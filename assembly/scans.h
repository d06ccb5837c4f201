// The two scans: what media a questions file (root "xogo") and a board file (root "config")
// name. Each entry is the XML file's folder, with its trailing separator, followed by the
// name exactly as the file gives it.
#pragma once

#include <string>

#include "medialist.h"
#include "xmlparser.h"

void ScanQuestions(const TXMLNode& root, const std::string& folder, TMediaList& list);
void ScanBoard(const TXMLNode& root, const std::string& folder, TMediaList& list);

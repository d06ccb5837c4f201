// The two scans: what media a questions file (root "xogo") and a board file (root "config")
// name. Each entry is the XML file's folder, with its trailing separator, followed by the
// name exactly as the file gives it.
#pragma once

#include <optional>
#include <string>

#include "medialist.h"
#include "xmlparser.h"

void ScanQuestions(const TXMLNode& root, const std::string& folder, TMediaList& list);
void ScanBoard(const TXMLNode& root, const std::string& folder, TMediaList& list);

// Which of the two files an XML file is, by the root element it starts with.
enum class TXMLFileKind { Questions, Board };

// "xogo" for the questions file, "config" for the board file.
const char* ExpectedRootName(TXMLFileKind kind);
// The document's first top-level node when it is the element `kind` starts with (names
// compared byte for byte), else none: only such a file is scanned.
const TXMLNode* ExpectedRoot(const TXMLDoc& doc, TXMLFileKind kind);
// The kind whose root the document starts with, if either.
std::optional<TXMLFileKind> KindOf(const TXMLDoc& doc);
// The scan for `kind`.
void ScanMedia(TXMLFileKind kind, const TXMLNode& root, const std::string& folder, TMediaList& list);

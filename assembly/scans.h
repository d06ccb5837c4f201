// The two scans: what media a questions file (root "xogo") and a board file (root "config")
// name. Each entry is the XML file's folder, with its trailing separator, followed by the
// name exactly as the file gives it.
#pragma once

#include <functional>
#include <string>

#include "medialist.h"
#include "xmlparser.h"

void ScanQuestions(const TXMLNode& root, const std::string& folder, TMediaList& list);
void ScanBoard(const TXMLNode& root, const std::string& folder, TMediaList& list);

// Told of each entry a scan offers the list (added, or already there), with the node it
// took the name from: the element that carries a "son" attribute, or the first child of
// an element whose content is the name (the element itself when it has no child).
using TMediaSource = std::function<void(const std::string& entry, const TXMLNode& node)>;

// The same scans, telling `source` where each entry came from.
void ScanQuestionsWithSources(const TXMLNode& root, const std::string& folder, TMediaList& list,
                              const TMediaSource& source);
void ScanBoardWithSources(const TXMLNode& root, const std::string& folder, TMediaList& list,
                          const TMediaSource& source);

// The two scans: the media a questions file and a board file name.
//
// A questions file has the root "xogo", a board file the root "config". Each entry is the
// XML file's folder, with its trailing separator, followed by the name exactly as the file
// gives it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "medialist.h"
#include "mediakind.h"
#include "xmlparser.h"

// Told of each entry a scan offers the list (added, or already there): the node it took the
// name from (the element that carries a "son" attribute, or the first child of an element
// whose content is the name, the element itself when it has no child), and what the engine
// does with the file.
using TMediaSource = std::function<void(const std::string& entry, const TXMLNode& node, TMediaUse use)>;

// The list also learns each entry's use. A name from a "son" attribute or a "son" element is
// played as a sound; every other name the scans take is shown as a picture.
void ScanQuestions(const TXMLNode& root, const std::string& folder, TMediaList& list,
                   const TMediaSource& source = {});
// What ScanQuestions walks once the root has an attribute: what a root without any would
// name, had it one.
void ScanQuestionsContent(const TXMLNode& root, const std::string& folder, TMediaList& list,
                          const TMediaSource& source = {});
void ScanBoard(const TXMLNode& root, const std::string& folder, TMediaList& list, const TMediaSource& source = {});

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
void ScanMedia(TXMLFileKind kind, const TXMLNode& root, const std::string& folder, TMediaList& list,
               const TMediaSource& source = {});

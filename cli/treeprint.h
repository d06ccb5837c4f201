// What `quelvor-cli tree` prints: the tree the reader built, or its refusal.
//
// What `quelvor-cli tree` prints: exactly the tree the reader built, or its refusal. The
// reader's corpus test holds the reader to these bytes.
#pragma once

#include <ostream>

#include "xmlparser.h"

// The declaration, every node one a line (children indented two blanks deeper, an element's
// attributes before its children), and the line the reader reached.
void PrintTree(const TXMLDoc& doc, std::ostream& out);
// A text the reader refused: its message and the line it reached.
void PrintRefusal(const EXMLException& refusal, const TXMLDoc& doc, std::ostream& out);

// A one-line picture of a reader tree, so that test tables can say what tree they expect.
//   element      E{name items...}   attributes first, then children
//   attribute    @name{value}
//   text         T{name}{value}
//   comment      C{name}
//   CDATA        D{name}
//   processing   P{name}{value}
// Items and top-level nodes are separated by one blank. The walk needs no recursion, so any
// depth can be shown.
#pragma once

#include <string>

#include "xmlparser.h"

std::string DumpNode(const TXMLNode& node);
std::string DumpNodes(const TXMLNodes& nodes);

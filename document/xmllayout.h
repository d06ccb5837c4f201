// Where each node of an XML text the reader accepted stands in the text's bytes.
//
// The reader's tree says what a file holds but not where: an editor that changes one name and
// keeps every other byte needs the offsets. LayOutXML walks the same subset the reader takes,
// and LayoutAgrees holds the result to the reader's own tree, so that an edit is never placed
// by a walk that read the file otherwise than the reader did.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xmlparser.h"

// Names are the layout's own copies, so that a layout outlives the move of its text.
struct TLaidAttribute {
    std::string name;
    std::size_t valueBegin = 0, valueEnd = 0; // between the quotes, as written
    char quote = '"';
};

// Offsets are into the text laid out.
struct TLaidNode {
    TXMLNodeKind kind = TXMLNodeKind::xnElement;
    // The whole node: from its "<" past its last ">"; a text's run trimmed as the reader trims it.
    std::size_t begin = 0, end = 0;
    // Elements only.
    std::string name;
    std::size_t nameEnd = 0;     // past the name in the start tag: where an attribute can go
    std::size_t startTagEnd = 0; // past the start tag's ">" or "/>"
    bool selfClosed = false;
    std::size_t contentBegin = 0, contentEnd = 0; // between the two tags; empty when self-closed
    std::vector<TLaidAttribute> attributes;
    std::vector<TLaidNode> children;

    bool IsElement(std::string_view n) const { return kind == TXMLNodeKind::xnElement && name == n; }
    const TLaidAttribute* Attribute(std::string_view n) const;
};

struct TXMLLayout {
    std::vector<TLaidNode> top; // the top-level nodes, in order, the root among them
    std::size_t root = 0;       // the root's index in `top`
    const TLaidNode& Root() const { return top[root]; }
};

// The layout of `text`, which the reader must have accepted; none when the walk finds what the
// reader would have refused.
std::optional<TXMLLayout> LayOutXML(std::string_view text);

// Whether the layout has exactly the nodes, names, attributes and texts of the reader's tree
// of the same text.
bool LayoutAgrees(const TXMLLayout& layout, std::string_view text, const TXMLDoc& doc);

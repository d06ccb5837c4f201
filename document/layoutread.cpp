// Reading names out of a laid-out element, as the scans read them out of the tree.

#include "layoutread.h"

const TLaidNode* FirstChild(const TLaidNode& parent, std::string_view name)
{
    // Children are checked in document order, so when several share the name, the earliest one
    // wins.
    for (const TLaidNode& child : parent.children)
        if (child.IsElement(name))
            return &child;
    return nullptr;
}

std::string_view ContentOf(const TLaidNode& element, std::string_view text)
{
    if (element.children.empty())
        return {};
    const TLaidNode& first = element.children.front();
    // Only a text or processing-instruction first child counts; an element first child gives empty
    // even when text follows it.
    if (first.kind != TXMLNodeKind::xnText && first.kind != TXMLNodeKind::xnProcessingInstruction)
        return {};
    // The offsets index `text`, so it must be the same bytes the layout was made of.
    return text.substr(first.contentBegin, first.contentEnd - first.contentBegin);
}

std::string_view AttributeOf(const TLaidNode& element, std::string_view name, std::string_view text)
{
    const TLaidAttribute* a = element.Attribute(name);
    return a ? text.substr(a->valueBegin, a->valueEnd - a->valueBegin) : std::string_view();
}

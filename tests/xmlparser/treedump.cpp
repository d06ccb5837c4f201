// Draws a reader tree as the one-line picture the test tables expect.

#include "treedump.h"

#include <utility>
#include <vector>

namespace {

std::string braced(std::string_view text) { return "{" + std::string(text) + "}"; }

} // namespace

std::string DumpNode(const TXMLNode& root)
{
    // A walk with a stack of its own, so that a tree of any depth can be shown.
    std::string out;
    std::vector<std::pair<const TXMLNode*, int>> open; // each open element and its next child
    const TXMLNode* node = &root;
    for (;;) {
        switch (node->Kind()) {
        case TXMLNodeKind::xnElement:
            out += "E{" + std::string(node->Name());
            for (int i = 0; i < node->Attributes()->Count(); ++i) {
                const TXMLAttribute& a = node->Attributes()->Items(i);
                out += " @" + std::string(a.Name()) + braced(a.Value());
            }
            open.emplace_back(node, 0);
            break;
        case TXMLNodeKind::xnText:
            out += "T" + braced(node->Name()) + braced(node->Value());
            break;
        case TXMLNodeKind::xnComment:
            out += "C" + braced(node->Name());
            break;
        case TXMLNodeKind::xnCData:
            out += "D" + braced(node->Name());
            break;
        case TXMLNodeKind::xnProcessingInstruction:
            out += "P" + braced(node->Name()) + braced(node->Value());
            break;
        }
        while (!open.empty() && open.back().second == open.back().first->ChildCount()) {
            out += "}";
            open.pop_back();
        }
        if (open.empty())
            return out;
        node = open.back().first->Child(open.back().second++);
        out += " ";
    }
}

std::string DumpNodes(const TXMLNodes& nodes)
{
    std::string out;
    for (int i = 0; i < nodes.Count(); ++i) {
        if (i)
            out += ' ';
        out += DumpNode(nodes.Items(i));
    }
    return out;
}

#include "treedump.h"

namespace {

std::string braced(const std::string& text) { return "{" + text + "}"; }

} // namespace

std::string DumpNode(const TXMLNode& node)
{
    switch (node.Kind()) {
    case TXMLNodeKind::xnElement: {
        std::string out = "E{" + node.Name;
        for (int i = 0; i < node.Attributes()->Count(); ++i) {
            const TXMLAttribute& a = node.Attributes()->Items(i);
            out += " @" + a.Name + braced(a.Value);
        }
        for (int i = 0; i < node.ChildCount(); ++i)
            out += " " + DumpNode(*node.Child(i));
        return out + "}";
    }
    case TXMLNodeKind::xnText:
        return "T" + braced(node.Name) + braced(node.Value);
    case TXMLNodeKind::xnComment:
        return "C" + braced(node.Name);
    case TXMLNodeKind::xnCData:
        return "D" + braced(node.Name);
    case TXMLNodeKind::xnProcessingInstruction:
        return "P" + braced(node.Name) + braced(node.Value);
    }
    return "?";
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

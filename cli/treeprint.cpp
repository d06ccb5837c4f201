// Prints the reader's tree one node a line, indented by depth, or the refusal and its line.

#include "treeprint.h"

#include <string>

#include "quoting.h"

namespace {

void printNode(const TXMLNode& node, int depth, std::ostream& out)
{
    // Two blanks per level: depth 0 prints flush and depth 2 prints four blanks.
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    switch (node.Kind()) {
    case TXMLNodeKind::xnElement: {
        out << indent << "element " << Quote(node.Name()) << '\n';
        // Attributes come before the children and get two more blanks than their element, the same
        // column as the children printed at depth + 1.
        const TXMLAttributes& attributes = *node.Attributes();
        for (int i = 0; i < attributes.Count(); ++i)
            out << indent << "  attribute " << Quote(attributes.Items(i).Name()) << ' ' << Quote(attributes.Items(i).Value())
                << '\n';
        // Each child recurses at depth + 1, so nesting depth sets how deep the call stack goes.
        for (int i = 0; i < node.ChildCount(); ++i)
            printNode(*node.Child(i), depth + 1, out);
        break;
    }
    case TXMLNodeKind::xnText:
        // Only text and processing instructions print Value; for comments and CDATA only Name is
        // printed.
        out << indent << "text " << Quote(node.Name()) << ' ' << Quote(node.Value()) << '\n';
        break;
    case TXMLNodeKind::xnComment:
        out << indent << "comment " << Quote(node.Name()) << '\n';
        break;
    case TXMLNodeKind::xnCData:
        out << indent << "cdata " << Quote(node.Name()) << '\n';
        break;
    case TXMLNodeKind::xnProcessingInstruction:
        out << indent << "pi " << Quote(node.Name()) << ' ' << Quote(node.Value()) << '\n';
        break;
    }
}

} // namespace

void PrintTree(const TXMLDoc& doc, std::ostream& out)
{
    const TXMLDeclaration& decl = doc.Declaration();
    // All three declaration fields are quoted even when empty, so an absent field shows as "" and
    // the line always has four parts.
    out << "declaration " << Quote(decl.Version()) << ' ' << Quote(decl.Encoding()) << ' ' << Quote(decl.Standalone()) << '\n';
    for (int i = 0; i < doc.Nodes().Count(); ++i)
        printNode(doc.Nodes().Items(i), 0, out);
    out << "line " << doc.Line() << '\n';
}

void PrintRefusal(const EXMLException& refusal, const TXMLDoc& doc, std::ostream& out)
{
    // The line comes from the document the reader left behind when it threw, so a refusal ends
    // with a "line" line just as a tree does.
    out << "error " << Quote(refusal.what()) << '\n' << "line " << doc.Line() << '\n';
}

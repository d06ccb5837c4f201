#include "scans.h"

#include <initializer_list>
#include <string_view>

// Only elements are looked at: comments, texts, CDATA sections and processing instructions
// among the children visited carry a Name too (a comment's is its text), so a comment
// reading "intro" must not be taken for the element.

namespace {

bool isElement(const TXMLNode& node, std::string_view name)
{
    return node.Kind() == TXMLNodeKind::xnElement && node.Name() == name;
}

bool isElementNamedOneOf(const TXMLNode& node, std::initializer_list<std::string_view> names)
{
    if (node.Kind() != TXMLNodeKind::xnElement)
        return false;
    for (const std::string_view name : names)
        if (node.Name() == name)
            return true;
    return false;
}

// The Value of the first child, empty when there is none.
std::string content(const TXMLNode& node)
{
    const TXMLNode* first = node.Child(0);
    return first ? std::string(first->Value()) : std::string();
}

void addSoundAttribute(const TXMLNode& element, const std::string& folder, TMediaList& list)
{
    const TXMLAttributes& attributes = *element.Attributes();
    for (int i = 0; i < attributes.Count(); ++i) {
        const TXMLAttribute& attribute = attributes.Items(i);
        if (attribute.Name() == "son" && !attribute.Value().empty())
            list.Add(folder + std::string(attribute.Value()));
    }
}

void scanQuestion(const TXMLNode& question, const std::string& folder, TMediaList& list)
{
    const int count = question.ChildCount();
    for (int i = 0; i < count; ++i) {
        const TXMLNode& e = *question.Child(i);
        if (isElementNamedOneOf(e, {"imaxe", "son"}))
            list.Add(folder + content(e));
        else if (isElementNamedOneOf(e, {"ben", "mal"}))
            addSoundAttribute(e, folder, list);
    }
}

} // namespace

void ScanQuestions(const TXMLNode& root, const std::string& folder, TMediaList& list)
{
    if (!root.HasAttributes() || root.ChildCount() == 0)
        return;
    const int count = root.ChildCount();
    for (int i = 0; i < count; ++i) {
        const TXMLNode& c = *root.Child(i);
        if (isElementNamedOneOf(c, {"intro", "ben", "mal"})) {
            addSoundAttribute(c, folder, list);
        } else if (isElement(c, "preguntas")) {
            for (int k = 0; k < c.ChildCount(); ++k) {
                const TXMLNode& q = *c.Child(k);
                if (isElement(q, "pregunta"))
                    scanQuestion(q, folder, list);
            }
        }
    }
}

void ScanBoard(const TXMLNode& root, const std::string& folder, TMediaList& list)
{
    const int count = root.ChildCount();
    for (int i = 0; i < count; ++i) {
        const TXMLNode& c = *root.Child(i);
        if (isElementNamedOneOf(c, {"imaxefondo", "logo", "botonson", "axuda", "tabol", "marcador", "crono",
                                    "botonpreguntas", "marco"})) {
            if (c.ChildCount() > 0)
                list.Add(folder + content(c));
        } else if (isElementNamedOneOf(c, {"peza1", "peza2"})) {
            for (int k = 0; k < c.ChildCount(); ++k) {
                const TXMLNode& g = *c.Child(k);
                if (isElement(g, "imaxe"))
                    list.Add(folder + content(g));
            }
        }
    }
}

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

void add(TMediaList& list, const std::string& entry, const TXMLNode& from, const TMediaSource& source)
{
    list.Add(entry);
    if (source)
        source(entry, from);
}

// The entry of an element's content: the Value of its first child, empty when it has none.
void addContent(const TXMLNode& node, const std::string& folder, TMediaList& list, const TMediaSource& source)
{
    const TXMLNode* first = node.Child(0);
    add(list, folder + std::string(first ? first->Value() : std::string_view()), first ? *first : node, source);
}

void addSoundAttribute(const TXMLNode& element, const std::string& folder, TMediaList& list,
                       const TMediaSource& source)
{
    const TXMLAttributes& attributes = *element.Attributes();
    for (int i = 0; i < attributes.Count(); ++i) {
        const TXMLAttribute& attribute = attributes.Items(i);
        if (attribute.Name() == "son" && !attribute.Value().empty())
            add(list, folder + std::string(attribute.Value()), element, source);
    }
}

void scanQuestion(const TXMLNode& question, const std::string& folder, TMediaList& list, const TMediaSource& source)
{
    const int count = question.ChildCount();
    for (int i = 0; i < count; ++i) {
        const TXMLNode& e = *question.Child(i);
        if (isElementNamedOneOf(e, {"imaxe", "son"}))
            addContent(e, folder, list, source);
        else if (isElementNamedOneOf(e, {"ben", "mal"}))
            addSoundAttribute(e, folder, list, source);
    }
}

} // namespace

void ScanQuestionsWithSources(const TXMLNode& root, const std::string& folder, TMediaList& list,
                              const TMediaSource& source)
{
    if (!root.HasAttributes() || root.ChildCount() == 0)
        return;
    const int count = root.ChildCount();
    for (int i = 0; i < count; ++i) {
        const TXMLNode& c = *root.Child(i);
        if (isElementNamedOneOf(c, {"intro", "ben", "mal"})) {
            addSoundAttribute(c, folder, list, source);
        } else if (isElement(c, "preguntas")) {
            for (int k = 0; k < c.ChildCount(); ++k) {
                const TXMLNode& q = *c.Child(k);
                if (isElement(q, "pregunta"))
                    scanQuestion(q, folder, list, source);
            }
        }
    }
}

void ScanBoardWithSources(const TXMLNode& root, const std::string& folder, TMediaList& list, const TMediaSource& source)
{
    const int count = root.ChildCount();
    for (int i = 0; i < count; ++i) {
        const TXMLNode& c = *root.Child(i);
        if (isElementNamedOneOf(c, {"imaxefondo", "logo", "botonson", "axuda", "tabol", "marcador", "crono",
                                    "botonpreguntas", "marco"})) {
            if (c.ChildCount() > 0)
                addContent(c, folder, list, source);
        } else if (isElementNamedOneOf(c, {"peza1", "peza2"})) {
            for (int k = 0; k < c.ChildCount(); ++k) {
                const TXMLNode& g = *c.Child(k);
                if (isElement(g, "imaxe"))
                    addContent(g, folder, list, source);
            }
        }
    }
}

void ScanQuestions(const TXMLNode& root, const std::string& folder, TMediaList& list)
{
    ScanQuestionsWithSources(root, folder, list, {});
}

void ScanBoard(const TXMLNode& root, const std::string& folder, TMediaList& list)
{
    ScanBoardWithSources(root, folder, list, {});
}

// The scans of questions and board files, and the root that tells which scan a file gets.

#include "scans.h"

#include <initializer_list>
#include <string_view>

// Only elements are looked at: comments, texts, CDATA sections and processing instructions
// among the children visited carry a Name too (a comment's is its text), so a comment
// reading "intro" must not be taken for the element.

namespace {

// Kind and name must both match, and the name comparison is byte for byte, so "Intro" or "XOGO"
// never matches the lower-case names the scans ask for.
bool isElement(const TXMLNode& node, std::string_view name)
{
    return node.Kind() == TXMLNodeKind::xnElement && node.Name() == name;
}

// Returns at the first matching name; a non-element is refused before any name is compared, and an
// empty list matches nothing.
bool isElementNamedOneOf(const TXMLNode& node, std::initializer_list<std::string_view> names)
{
    if (node.Kind() != TXMLNodeKind::xnElement)
        return false;
    for (const std::string_view name : names)
        if (node.Name() == name)
            return true;
    return false;
}

// The list gets the entry before the callback runs, and the callback hears of every offer even
// when the list already holds it, so a caller can record each line an entry is named on.
void add(TMediaList& list, const std::string& entry, const TXMLNode& from, TMediaUse use, const TMediaSource& source)
{
    list.Add(entry, use);
    if (source)
        source(entry, from, use);
}

// The entry of an element's content: the Value of its first child, empty when it has none.
void addContent(const TXMLNode& element, const std::string& folder, TMediaList& list, const TMediaSource& source)
{
    // Only child 0 is read. An element with no child still offers an entry, the bare folder, and
    // the element itself becomes the node reported to source.
    const TXMLNode* first = element.Child(0);
    // Only an element named "son" is a sound; "imaxe" and every board element such as "logo" or
    // "marco" count as pictures.
    const TMediaUse use = element.Name() == "son" ? TMediaUse::Sound : TMediaUse::Picture;
    add(list, folder + std::string(first ? first->Value() : std::string_view()), first ? *first : element, use, source);
}

void addSoundAttribute(const TXMLNode& element, const std::string& folder, TMediaList& list,
                       const TMediaSource& source)
{
    // Every "son" attribute with a non-empty value is offered, so repeated ones each add an entry.
    // An empty value adds nothing, unlike an empty element in addContent.
    const TXMLAttributes& attributes = *element.Attributes();
    for (int i = 0; i < attributes.Count(); ++i) {
        const TXMLAttribute& attribute = attributes.Items(i);
        if (attribute.Name() == "son" && !attribute.Value().empty())
            add(list, folder + std::string(attribute.Value()), element, TMediaUse::Sound, source);
    }
}

void scanQuestion(const TXMLNode& question, const std::string& folder, TMediaList& list, const TMediaSource& source)
{
    const int count = question.ChildCount();
    for (int i = 0; i < count; ++i) {
        const TXMLNode& e = *question.Child(i);
        // Only direct children of a pregunta are visited: imaxe and son name media by their
        // content, ben and mal by their son attribute, and anything nested deeper is ignored.
        if (isElementNamedOneOf(e, {"imaxe", "son"}))
            addContent(e, folder, list, source);
        else if (isElementNamedOneOf(e, {"ben", "mal"}))
            addSoundAttribute(e, folder, list, source);
    }
}

} // namespace

void ScanQuestions(const TXMLNode& root, const std::string& folder, TMediaList& list, const TMediaSource& source)
{
    // A root without attributes lists nothing here. The reader runs ScanQuestionsContent on such a
    // root itself, into a throwaway list, only to count what it would have named.
    if (!root.HasAttributes())
        return;
    ScanQuestionsContent(root, folder, list, source);
}

void ScanQuestionsContent(const TXMLNode& root, const std::string& folder, TMediaList& list, const TMediaSource& source)
{
    const int count = root.ChildCount();
    for (int i = 0; i < count; ++i) {
        const TXMLNode& c = *root.Child(i);
        // Only the root's direct children are walked. Every preguntas element is entered in order,
        // and only its pregunta children are scanned.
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

void ScanBoard(const TXMLNode& root, const std::string& folder, TMediaList& list, const TMediaSource& source)
{
    const int count = root.ChildCount();
    for (int i = 0; i < count; ++i) {
        const TXMLNode& c = *root.Child(i);
        if (isElementNamedOneOf(c, {"imaxefondo", "logo", "botonson", "axuda", "tabol", "marcador", "crono",
                                    "botonpreguntas", "marco"})) {
            // An empty board element such as <logo/> adds nothing, whereas an empty imaxe in a
            // question or a piece still offers the bare folder.
            if (c.ChildCount() > 0)
                addContent(c, folder, list, source);
        } else if (isElementNamedOneOf(c, {"peza1", "peza2"})) {
            // peza1 and peza2 keep their pictures in imaxe children, each added by its content,
            // empty or not.
            for (int k = 0; k < c.ChildCount(); ++k) {
                const TXMLNode& g = *c.Child(k);
                if (isElement(g, "imaxe"))
                    addContent(g, folder, list, source);
            }
        }
    }
}

const char* ExpectedRootName(TXMLFileKind kind)
{
    // Every kind other than Questions gets "config".
    return kind == TXMLFileKind::Questions ? "xogo" : "config";
}

const TXMLNode* ExpectedRoot(const TXMLDoc& doc, TXMLFileKind kind)
{
    const TXMLNodes& nodes = doc.Nodes();
    if (nodes.Count() == 0)
        return nullptr;
    // Only the first top-level node the parser keeps decides. If that node is not the element, no
    // root is found even when the element comes right after it.
    const TXMLNode& first = nodes.Items(0);
    return isElement(first, ExpectedRootName(kind)) ? &first : nullptr;
}

std::optional<TXMLFileKind> KindOf(const TXMLDoc& doc)
{
    // Questions is tried first. The two root names differ, so at most one kind can match.
    for (const TXMLFileKind kind : {TXMLFileKind::Questions, TXMLFileKind::Board})
        if (ExpectedRoot(doc, kind))
            return kind;
    return std::nullopt;
}

void ScanMedia(TXMLFileKind kind, const TXMLNode& root, const std::string& folder, TMediaList& list,
               const TMediaSource& source)
{
    // Every kind other than Questions is scanned as a board.
    if (kind == TXMLFileKind::Questions)
        ScanQuestions(root, folder, list, source);
    else
        ScanBoard(root, folder, list, source);
}

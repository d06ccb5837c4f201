// The node tree the reader builds: nodes, attributes, the declaration and the name test.
// Setters check the XML rules; every refusal raises EXMLException and leaves the object as
// it was. Texts are byte strings: each byte is the character of its own value, nothing is
// converted.
//
// Every node and attribute belongs to one document (TXMLDoc), which makes them and keeps
// them in its storage: a node taken from the tree, or made with CreateNode, is valid until
// the document's next load or Clear. Names and values are views of that storage; a view
// lasts as long as its node, or until a setter gives the node another text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xmlerrors.h"

enum class TXMLNodeKind : std::uint8_t {
    xnElement,
    xnComment,
    xnText,
    xnCData,
    xnProcessingInstruction,
};

// Byte classes for names: the XML 1.0 NameStartChar and NameChar productions cut down to
// the code points 0 to 255.
bool NameStartChars(unsigned char c);
bool NameChars(unsigned char c);
bool IsValidName(std::string_view text);

// Texts of the tree keep their size in four bytes; one of 4 GiB or more is kept as the
// address of a record of its address and size, with this size in its place.
namespace xmltext {
inline constexpr std::uint32_t kLong = 0xFFFFFFFF;
std::string_view longText(const char* record);
inline std::string_view view(const char* data, std::uint32_t size)
{
    if (size != kLong) [[likely]]
        return {data, size};
    return longText(data);
}
} // namespace xmltext

class TXMLNode;
class TXMLNodes;
class TXMLStorage;
class TXMLBuilder;
struct TXMLElementBlock;
struct TXMLValueBlock;

// One attribute: a name and a value, both fixed when it is made (TXMLDoc::CreateAttribute,
// or the reader), so that no name in a list can change behind the list's duplicate test.
class TXMLAttribute {
public:
    TXMLAttribute(const TXMLAttribute&) = delete;
    TXMLAttribute& operator=(const TXMLAttribute&) = delete;

    std::string_view Name() const { return xmltext::view(name_, nameSize_); }
    std::string_view Value() const { return xmltext::view(value_, valueSize_); }

private:
    friend class TXMLBuilder;
    TXMLAttribute() = default;

    const char* name_ = "";
    const char* value_ = "";
    std::uint32_t nameSize_ = 0;
    std::uint32_t valueSize_ = 0;
};

// The ordered attributes of one element. Add refuses an empty or repeated name.
class TXMLAttributes {
public:
    TXMLAttributes(const TXMLAttributes&) = delete;
    TXMLAttributes& operator=(const TXMLAttributes&) = delete;

    int Count() const;
    // Out of range raises std::out_of_range, the list's index error.
    const TXMLAttribute& Items(int i) const;
    // Takes an attribute made by this document's CreateAttribute and not yet in a list.
    // A missing attribute, or one of another document or already in a list, is refused
    // with std::invalid_argument; an empty or repeated name with EXMLException. On refusal
    // the list is unchanged and the attribute stays free.
    int Add(TXMLAttribute* attribute);
    void Delete(int i);
    void Clear();

private:
    friend class TXMLBuilder;
    friend struct TXMLElementBlock;
    TXMLAttributes() = default;

    TXMLNode& element() const;

    // Nothing, one attribute (its address with the low bit set), or a block: count and
    // capacity, then the attributes' addresses.
    std::uintptr_t slot_ = 0;
};

// An ordered list of nodes: an element's children or a document's top level.
class TXMLNodes {
public:
    TXMLNodes(const TXMLNodes&) = delete;
    TXMLNodes& operator=(const TXMLNodes&) = delete;

    int Count() const;
    // Out of range raises std::out_of_range, the list's index error.
    const TXMLNode& Items(int i) const;
    TXMLNode& Items(int i);
    // Takes a node of this document that is in no list (made by CreateNode, or deleted from
    // a list). Refused with std::invalid_argument: a missing node, a node of another
    // document or already in a list, and this list's own element or any element above it,
    // which would then hold itself.
    int Add(TXMLNode* node);
    // Takes the node out of the list; it is gone from the tree, its memory returns with
    // the document's.
    void Delete(int i);
    void Clear();

    // The element whose children these are; none for a document's top level.
    const TXMLNode* Owner() const;
    TXMLNode* Owner();

private:
    friend class TXMLBuilder;
    friend struct TXMLElementBlock;
    TXMLNodes() = default;

    TXMLNode* owner() const;

    // Nothing, one node (its address with the low bit set), or a block: count and
    // capacity, then the nodes' addresses. Most elements hold one text or nothing, so most
    // lists need no block at all.
    std::uintptr_t slot_ = 0;
};

class TXMLNode {
public:
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;

    TXMLNodeKind Kind() const { return static_cast<TXMLNodeKind>(meta_ & kKindMask); }
    std::string_view Name() const { return xmltext::view(name_, nameSize_); }
    std::string_view Value() const;
    // The line the node's first byte stands on, counted as the document counts its Line:
    // the "<" of markup, the first byte of a text's Value. 0 for a node made by CreateNode.
    std::int32_t Line() const { return line_; }

    // The list that holds this node; none until it is added.
    const TXMLNodes* ParentList() const { return parentList_; }
    TXMLNodes* ParentList() { return parentList_; }

    // Present only on elements.
    const TXMLAttributes* Attributes() const;
    TXMLAttributes* Attributes();
    const TXMLNodes* Children() const;
    TXMLNodes* Children();

    // Checking setters; the text is copied, so it may be a view of this node's own texts.
    void SetName(std::string_view text);
    void SetValue(std::string_view text);

    // Nodes other than elements have no children: no count, no child, and AddChild refuses.
    int ChildCount() const;
    const TXMLNode* Child(int i) const;
    TXMLNode* Child(int i);
    TXMLNode& AddChild(TXMLNodeKind kind);
    bool HasAttributes() const;

private:
    friend class TXMLBuilder;
    friend class TXMLNodes;
    friend class TXMLAttributes;
    friend class TXMLStorage;
    friend struct TXMLElementBlock;
    friend struct TXMLValueBlock;
    TXMLNode(TXMLNodeKind kind, std::uint32_t pageOffset) : meta_(static_cast<std::uint32_t>(kind) | pageOffset << 8) {}

    static constexpr std::uint32_t kKindMask = 0x7F;
    // Set on the hidden element whose children are a document's top level.
    static constexpr std::uint32_t kTopLevel = 0x80;

    bool isElement() const { return Kind() == TXMLNodeKind::xnElement; }
    TXMLStorage& storage() const;

    const char* name_ = "";
    TXMLNodes* parentList_ = nullptr;
    std::uint32_t nameSize_ = 0;
    std::uint32_t valueSize_ = 0;
    std::int32_t line_ = 0;
    // The kind in the low byte; above it, how far back the node's storage page begins, in
    // units of 8 bytes: the node reaches its document's storage without a pointer of its own.
    std::uint32_t meta_;
};

class TXMLDeclaration {
public:
    // The text is copied first, so it may be a view of this declaration's own texts.
    void SetVersion(std::string_view text);
    void SetEncoding(std::string_view text);
    void SetStandalone(std::string_view text);
    void Clear();

    const std::string& Version() const { return version_; }
    const std::string& Encoding() const { return encoding_; }
    const std::string& Standalone() const { return standalone_; }

private:
    std::string version_;
    std::string encoding_;
    std::string standalone_;
};

// The decoded form of a text node's content; exposed for the tests.
std::string DecodeXMLReferences(std::string_view rest);
// Bytes 0 to 32 taken off both ends.
std::string_view TrimXMLText(std::string_view text);

// The node tree the reader builds: nodes, attributes, the declaration and the name test.
// Setters check the XML rules; every refusal raises EXMLException and leaves the object as
// it was. Texts are byte strings: each byte is the character of its own value, nothing is
// converted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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

class TXMLNode;

class TXMLAttribute {
public:
    TXMLAttribute(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}

    std::string Name;
    std::string Value;
};

// The ordered attributes of one element. Add refuses an empty or repeated name.
class TXMLAttributes {
public:
    TXMLAttributes() = default;
    TXMLAttributes(const TXMLAttributes&) = delete;
    TXMLAttributes& operator=(const TXMLAttributes&) = delete;
    ~TXMLAttributes() { Clear(); }

    int Count() const { return static_cast<int>(items_.size()); }
    // Out of range raises std::out_of_range, the list's index error. Read-only, so that no
    // attribute can be renamed into a duplicate behind Add's back.
    const TXMLAttribute& Items(int i) const;
    // On refusal the attribute stays with the caller.
    int Add(std::unique_ptr<TXMLAttribute>&& attribute);
    void Delete(int i);
    void Clear();

private:
    bool contains(const std::string& name) const;

    std::vector<std::unique_ptr<TXMLAttribute>> items_;
    // Names of a long list, so that the duplicate test stays fast for huge attribute lists;
    // built once the list grows past a few dozen items.
    std::unordered_set<std::string_view> index_;
};

// An ordered list of nodes that owns them: an element's children or a document's top level.
class TXMLNodes {
public:
    explicit TXMLNodes(TXMLNode* owner = nullptr) : Owner(owner) {}
    TXMLNodes(const TXMLNodes&) = delete;
    TXMLNodes& operator=(const TXMLNodes&) = delete;
    ~TXMLNodes();

    int Count() const { return static_cast<int>(items_.size()); }
    TXMLNode& Items(int i) const;
    int Add(std::unique_ptr<TXMLNode>&& node);
    void Delete(int i);
    void Clear();

    // The element whose children these are; none for a document's top level. Not owning.
    TXMLNode* Owner;

private:
    std::vector<std::unique_ptr<TXMLNode>> items_;
};

class TXMLNode {
public:
    explicit TXMLNode(TXMLNodeKind kind);
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;
    ~TXMLNode() = default;

    TXMLNodeKind Kind() const { return kind_; }

    // Present only on elements.
    TXMLAttributes* Attributes() const { return lists_ ? &lists_->attributes : nullptr; }
    TXMLNodes* Children() const { return lists_ ? &lists_->children : nullptr; }

    // Checking setters. The reader also assigns Name and Value directly where no rule applies.
    void SetName(std::string_view text);
    void SetValue(std::string_view text);

    // Nodes other than elements have no children: no count, no child, and AddChild refuses.
    int ChildCount() const { return lists_ ? lists_->children.Count() : 0; }
    TXMLNode* Child(int i) const;
    TXMLNode& AddChild(TXMLNodeKind kind);
    bool HasAttributes() const { return lists_ && lists_->attributes.Count() > 0; }

    std::string Name;
    std::string Value;
    // The list that holds this node; none until added. Not owning.
    TXMLNodes* ParentList = nullptr;

private:
    // An element's two lists live in one block: one allocation per element, none for the
    // other kinds.
    struct ElementLists {
        explicit ElementLists(TXMLNode* owner) : children(owner) {}
        mutable TXMLAttributes attributes;
        mutable TXMLNodes children;
    };
    std::unique_ptr<ElementLists> lists_;
    TXMLNodeKind kind_;
};

class TXMLDeclaration {
public:
    void SetVersion(const std::string& text);
    void SetEncoding(const std::string& text);
    void SetStandalone(const std::string& text);
    void Clear();

    std::string Version;
    std::string Encoding;
    std::string Standalone;
};

// The decoded form of a text node's content; exposed for the tests and the benchmarks.
std::string DecodeXMLReferences(std::string_view rest);
// Bytes 0 to 32 taken off both ends.
std::string_view TrimXMLText(std::string_view text);

// The node tree's lists, nodes and attributes, and the checks their setters make.

#include "xmlmodel.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "xmltext.h"
#include "xmlscan.h"
#include "xmlstorage.h"

namespace {

// Both lists' Items raise this same error, with the bad index in the message.
[[noreturn]] void indexError(int i)
{
    throw std::out_of_range("List index (" + std::to_string(i) + ") out of bounds");
}

using NodeSlot = TXMLSlot<TXMLNode>;
using AttributeSlot = TXMLSlot<TXMLAttribute>;

} // namespace

// Looks the byte up in the scanner's class table, which casts it back to unsigned char, so bytes
// 128 to 255 keep their own class.
bool NameStartChars(unsigned char c) { return xmlscan::is(static_cast<char>(c), xmlscan::kNameStart); }
bool NameChars(unsigned char c) { return xmlscan::is(static_cast<char>(c), xmlscan::kName); }

// Empty text is not a name; otherwise the first byte must be a name-start byte and each later byte
// a name byte, so "a-1" passes and "1a" fails.
bool IsValidName(std::string_view text) { return xmlscan::isName(text); }

// ---- TXMLAttribute


// ---- TXMLAttributes

int TXMLAttributes::Count() const { return AttributeSlot::count(slot_); }

const TXMLAttribute& TXMLAttributes::Items(int i) const
{
    if (i < 0 || i >= Count())
        indexError(i);
    return *AttributeSlot::at(slot_, i);
}

// Relies on the list being the attributes member of an element block: stepping back by that
// member's offset gives the block, whose node is the element.
TXMLNode& TXMLAttributes::element() const
{
    const auto* block = reinterpret_cast<const TXMLElementBlock*>(reinterpret_cast<const char*>(this) -
                                                                  offsetof(TXMLElementBlock, attributes));
    return const_cast<TXMLNode&>(block->node);
}

// Every check comes before any change, so a refused attribute leaves the list unchanged and the
// attribute free.
int TXMLAttributes::Add(TXMLAttribute* attribute)
{
    if (!attribute)
        throw std::invalid_argument("TXMLAttributes::Add: no attribute");
    TXMLStorage& storage = element().storage();
    if (!storage.IsFreeAttribute(attribute))
        throw std::invalid_argument("TXMLAttributes::Add: not a new attribute of this document");
    const std::string_view name = attribute->Name();
    if (name.empty())
        RaiseXML(TXMLMessage::sattrempty);
    const int count = Count();
    // A single attribute is kept in the slot itself, with no array, so one local pointer serves as
    // a one-item array; with an empty slot the count is 0 and nothing is read through it.
    TXMLAttribute* one = nullptr;
    TXMLAttribute* const* items = &one;
    if (AttributeSlot::single(slot_))
        one = AttributeSlot::at(slot_, 0);
    else if (slot_)
        items = AttributeSlot::items(slot_);
    // The storage's repeat test for this list; when the name is new, it takes it as
    // items[count]'s.
    TXMLRepeatTest& test = storage.RepeatTestFor(this, static_cast<std::size_t>(count));
    if (test.Repeated(items, static_cast<std::size_t>(count), name))
        RaiseXMLFmt(TXMLMessage::sattrdouble, {name});
    try {
        AttributeSlot::append(slot_, storage, attribute);
    } catch (...) {
        storage.ForgetRepeatTest(this); // it took the name for one the list did not get
        throw;
    }
    // The attribute leaves the free set only once it is in the list.
    storage.TakeFreeAttribute(attribute);
    // The new index is the old count, e.g. 2 for the third attribute.
    return count;
}

// Out of range is ignored here, unlike in Items.
void TXMLAttributes::Delete(int i)
{
    if (i < 0 || i >= Count())
        return;
    // Erasing shifts the later indices the test keeps, so it is forgotten first.
    element().storage().ForgetRepeatTest(this);
    AttributeSlot::erase(slot_, i);
}

// An already empty list leaves the storage alone.
void TXMLAttributes::Clear()
{
    if (slot_)
        element().storage().ForgetRepeatTest(this);
    slot_ = 0;
}

// ---- TXMLNodes

int TXMLNodes::Count() const { return NodeSlot::count(slot_); }

const TXMLNode& TXMLNodes::Items(int i) const
{
    if (i < 0 || i >= Count())
        indexError(i);
    return *NodeSlot::at(slot_, i);
}

TXMLNode& TXMLNodes::Items(int i)
{
    if (i < 0 || i >= Count())
        indexError(i);
    return *NodeSlot::at(slot_, i);
}

// The same offset step as TXMLAttributes::element, from the children member.
TXMLNode* TXMLNodes::owner() const
{
    const auto* block = reinterpret_cast<const TXMLElementBlock*>(reinterpret_cast<const char*>(this) -
                                                                  offsetof(TXMLElementBlock, children));
    return const_cast<TXMLNode*>(&block->node);
}

// The hidden element that holds a document's top level is reported as no owner.
const TXMLNode* TXMLNodes::Owner() const
{
    const TXMLNode* node = owner();
    return (node->meta_ & TXMLNode::kTopLevel) ? nullptr : node;
}

TXMLNode* TXMLNodes::Owner()
{
    TXMLNode* node = owner();
    return (node->meta_ & TXMLNode::kTopLevel) ? nullptr : node;
}

int TXMLNodes::Add(TXMLNode* node)
{
    if (!node)
        throw std::invalid_argument("TXMLNodes::Add: no node");
    TXMLNode* holder = owner();
    TXMLStorage& storage = holder->storage();
    // Nodes can only be linked within one storage, since lists and texts are kept there.
    if (&node->storage() != &storage)
        throw std::invalid_argument("TXMLNodes::Add: a node of another document");
    if (node->parentList_)
        throw std::invalid_argument("TXMLNodes::Add: the node is already in a list");
    // The node may be neither the list's element nor above it; only a node with children
    // can be above it.
    bool above = holder == node;
    // Walks up from the list's element through each parent list until one has no parent list. A
    // node without children cannot be above the element, so the walk is skipped. Example: adding A
    // to the children of its grandchild C passes B and then reaches A, so the add is refused.
    for (const TXMLNode* up = holder; !above && node->ChildCount() > 0 && up->parentList_;) {
        up = up->parentList_->owner();
        above = up == node;
    }
    if (above)
        throw std::invalid_argument("TXMLNodes::Add: a node cannot hold itself");
    const int index = Count();
    NodeSlot::append(slot_, storage, node);
    // Set only after the append, so a failed append leaves the node free.
    node->parentList_ = this;
    return index;
}

void TXMLNodes::Delete(int i)
{
    if (i < 0 || i >= Count())
        return;
    // Unlinked first, so the node can be added again elsewhere.
    NodeSlot::at(slot_, i)->parentList_ = nullptr;
    NodeSlot::erase(slot_, i);
}

void TXMLNodes::Clear()
{
    // Each node loses its link, so each can be added again.
    for (int i = Count() - 1; i >= 0; --i)
        NodeSlot::at(slot_, i)->parentList_ = nullptr;
    slot_ = 0;
}

// ---- TXMLNode

TXMLStorage& TXMLNode::storage() const
{
    // The bits above the kind byte give the distance back to the page in 8-byte units: a value of
    // 3 puts the page 24 bytes before the node. The page's header points to the storage.
    const char* page = reinterpret_cast<const char*>(this) - std::size_t{meta_ >> 8} * 8;
    return *reinterpret_cast<const TXMLStorage::Page*>(page)->owner;
}

std::string_view TXMLNode::Value() const
{
    // Returns a view of "" so that an empty value never has a null data pointer.
    if (valueSize_ == 0)
        return {"", 0};
    return xmltext::view(reinterpret_cast<const TXMLValueBlock*>(this)->value, valueSize_);
}

const TXMLAttributes* TXMLNode::Attributes() const
{
    // Only element blocks have these members, so the cast is reached only for elements.
    return isElement() ? &reinterpret_cast<const TXMLElementBlock*>(this)->attributes : nullptr;
}

TXMLAttributes* TXMLNode::Attributes()
{
    return isElement() ? &reinterpret_cast<TXMLElementBlock*>(this)->attributes : nullptr;
}

const TXMLNodes* TXMLNode::Children() const
{
    return isElement() ? &reinterpret_cast<const TXMLElementBlock*>(this)->children : nullptr;
}

TXMLNodes* TXMLNode::Children()
{
    return isElement() ? &reinterpret_cast<TXMLElementBlock*>(this)->children : nullptr;
}

int TXMLNode::ChildCount() const { return isElement() ? Children()->Count() : 0; }

const TXMLNode* TXMLNode::Child(int i) const
{
    // Returns null for a bad index instead of raising as Items does.
    if (i < 0 || i >= ChildCount())
        return nullptr;
    return &Children()->Items(i);
}

TXMLNode* TXMLNode::Child(int i)
{
    if (i < 0 || i >= ChildCount())
        return nullptr;
    return &Children()->Items(i);
}

TXMLNode& TXMLNode::AddChild(TXMLNodeKind kind)
{
    if (!isElement())
        throw std::logic_error("Only an element node can hold child nodes.");
    // The new node is in no list and has no children, so Add's checks let it pass.
    TXMLNode* node = storage().NewNode(kind, 0);
    Children()->Add(node);
    return *node;
}

bool TXMLNode::HasAttributes() const { return isElement() && Attributes()->Count() > 0; }

void TXMLNode::SetName(std::string_view text)
{
    // Setting the same text again neither checks nor copies.
    if (text == Name())
        return;
    // Only instructions, CDATA sections and comments are checked here.
    switch (Kind()) {
    case TXMLNodeKind::xnProcessingInstruction:
        if (!IsValidName(text) || XMLTargetReserved(text))
            RaiseXML(TXMLMessage::spitargetwrong);
        break;
    case TXMLNodeKind::xnCData:
        if (text.find("]]>") != std::string_view::npos)
            RaiseXML(TXMLMessage::scdatawrong);
        break;
    case TXMLNodeKind::xnComment:
        if (!XMLCommentTextAllowed(text))
            RaiseXML(TXMLMessage::scommentwrong);
        break;
    default:
        break;
    }
    // A fresh copy, written before the old text is let go: `text` may be a view of it.
    TXMLStorage& s = storage();
    TXMLBuilder::store(s, s.CopyText(text), text.size(), name_, nameSize_);
}

void TXMLNode::SetValue(std::string_view text)
{
    // Kinds other than instructions and texts ignore the call.
    if (text == Value())
        return;
    TXMLStorage& s = storage();
    switch (Kind()) {
    case TXMLNodeKind::xnProcessingInstruction:
        TXMLBuilder::store(s, s.CopyText(text), text.size(), reinterpret_cast<TXMLValueBlock*>(this)->value,
                           valueSize_);
        break;
    case TXMLNodeKind::xnText: {
        auto& value = reinterpret_cast<TXMLValueBlock*>(this)->value;
        // Bytes 0 to 32 are taken off both ends, so "  a b \n" becomes "a b".
        const std::string_view trimmed = TrimXMLText(text);
        if (trimmed.find('&') == std::string_view::npos) {
            // Nothing to decode: both texts are the trimmed run, held once.
            const char* copy = s.CopyText(trimmed);
            TXMLBuilder::store(s, copy, trimmed.size(), value, valueSize_);
            TXMLBuilder::store(s, copy, trimmed.size(), name_, nameSize_);
            break;
        }
        // Nothing changes if decoding raises.
        const std::string_view name = DecodeXMLTextName(s, trimmed);
        const char* copy = s.CopyText(trimmed);
        TXMLBuilder::store(s, copy, trimmed.size(), value, valueSize_);
        TXMLBuilder::store(s, name.data(), name.size(), name_, nameSize_);
        break;
    }
    default:
        break;
    }
}

// ---- TXMLDeclaration

void TXMLDeclaration::SetVersion(std::string_view text)
{
    if (text == version_)
        return;
    // Only "1.0" is accepted; an empty text is refused too.
    if (text != "1.0")
        RaiseXML(TXMLMessage::sdeclverunknown);
    version_ = text;
}

namespace {
bool isDecDigit(char c) { return c >= '0' && c <= '9'; }

// A letter, then letters, digits, ".", "_" or "-": "UTF-8" passes and "8bit" fails.
bool isEncodingName(std::string_view s)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (s.empty() || !letter(s[0]))
        return false;
    for (char c : s.substr(1))
        if (!letter(c) && !isDecDigit(c) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}
} // namespace

void TXMLDeclaration::SetEncoding(std::string_view text)
{
    if (text == encoding_)
        return;
    const std::string value(text); // before Version changes: `text` may be a view of it
    if (version_ != "1.0")
        version_ = "1.0";
    if (!isEncodingName(value))
        RaiseXML(TXMLMessage::sdeclencwrong);
    encoding_ = value;
}

void TXMLDeclaration::SetStandalone(std::string_view text)
{
    if (text == standalone_)
        return;
    const std::string value(text);
    if (version_ != "1.0")
        version_ = "1.0";
    // Only the exact lowercase "yes" or "no" is accepted.
    if (value != "yes" && value != "no")
        RaiseXML(TXMLMessage::sdeclsdwrong);
    standalone_ = value;
}

void TXMLDeclaration::Clear()
{
    version_.clear();
    encoding_.clear();
    standalone_.clear();
}

// How a document keeps its tree, internal to the reader.
//
// The file's bytes are in one buffer, and the nodes, attributes, lists and copied texts in
// large pages, all released together. Nothing in a page is freed or destroyed on its own:
// a node, a list block or a text that is no longer used stays until the document's next
// load or Clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "xmlmodel.h"
#include "xmlrepeat.h"

// The layouts behind TXMLNode. Every node begins with its TXMLNode; an element continues
// with its two lists, a text or processing instruction with the address of its value.
struct TXMLElementBlock {
    TXMLElementBlock(TXMLNodeKind kind, std::uint32_t pageOffset) : node(kind, pageOffset) {}
    TXMLNode node;
    TXMLNodes children;
    TXMLAttributes attributes;
};

struct TXMLValueBlock {
    TXMLValueBlock(TXMLNodeKind kind, std::uint32_t pageOffset) : node(kind, pageOffset) {}
    TXMLNode node;
    const char* value = "";
};

// What a text of 4 GiB or more is kept as (see xmltext::view).
struct TXMLLongText {
    const char* data;
    std::size_t size;
};
inline constexpr std::uint32_t kLongText = xmltext::kLong;

class TXMLStorage {
public:
    // Bytes the scanners may read past the NUL that ends the text: they look at 16 bytes
    // at a time, and compare markup of up to 9 bytes without checking the end first.
    static constexpr std::size_t kTextPadding = 16;

    TXMLStorage();
    TXMLStorage(const TXMLStorage&) = delete;
    TXMLStorage& operator=(const TXMLStorage&) = delete;
    ~TXMLStorage() { Release(); }

    // A buffer for the document's bytes, of `capacity` bytes and the padding, replacing any
    // earlier one; GrowText keeps the first `used` bytes. EndText closes the text after
    // `size` bytes with NUL bytes, so that it ends at its first NUL whatever it holds.
    char* NewText(std::size_t capacity);
    char* GrowText(std::size_t used, std::size_t capacity);
    void EndText(std::size_t size);
    const char* Text() const { return text_ ? text_.get() : ""; }
    // Sizes the first pages after the text they are to hold the tree of.
    void PlanFor(std::size_t textSize);

    // Memory that lives until Release: 8-byte aligned, or for texts of any alignment. Pages
    // are a multiple of 8 bytes long, so aligning the free space never passes its limit.
    void* Allocate(std::size_t bytes)
    {
        char* p = align(free_);
        if (static_cast<std::size_t>(limit_ - p) < bytes) [[unlikely]]
            return allocateSlow(bytes, nullptr);
        free_ = p + bytes;
        return p;
    }
    char* AllocateText(std::size_t bytes)
    {
        if (static_cast<std::size_t>(limit_ - free_) < bytes) [[unlikely]]
            return static_cast<char*>(allocateSlow(bytes, nullptr));
        char* p = free_;
        free_ += bytes;
        return p;
    }
    // Gives back the end of the text just allocated, of which only `used` bytes are kept.
    void Shorten(char* text, std::size_t allocated, std::size_t used)
    {
        if (text + allocated == free_)
            free_ = text + used;
    }
    char* CopyText(std::string_view text);

    // A node of `kind` in this storage, in no list, at `line`.
    TXMLNode* NewNode(TXMLNodeKind kind, std::int32_t line);
    template <TXMLNodeKind Kind>
    TXMLNode* NewNodeOf(std::int32_t line);

    // Attributes made by CreateAttribute that no list holds yet.
    void AddFreeAttribute(const TXMLAttribute* attribute) { freeAttributes_.insert(attribute); }
    bool TakeFreeAttribute(const TXMLAttribute* attribute) { return freeAttributes_.erase(attribute) != 0; }
    bool IsFreeAttribute(const TXMLAttribute* attribute) const { return freeAttributes_.count(attribute) != 0; }
    // The repeat test for an Add to `list`, which holds `count` attributes now. Lists share
    // one test, which follows the list added to last; a long list keeps one of its own, so
    // that adding to two long lists in turn stays fast.
    TXMLRepeatTest& RepeatTestFor(const TXMLAttributes* list, std::size_t count)
    {
        if (count >= TXMLRepeatTest::kMany) [[unlikely]]
            return longLists_[list];
        if (testedList_ != list) {
            repeats_.Restart();
            testedList_ = list;
        }
        return repeats_;
    }
    // The list changed other than by the Add its test followed.
    void ForgetRepeatTest(const TXMLAttributes* list)
    {
        if (testedList_ == list)
            testedList_ = nullptr;
        if (!longLists_.empty())
            longLists_.erase(list);
    }

    // The document's top-level nodes: the children of a hidden element that lives here.
    TXMLNodes& TopLevel() { return top_.element.children; }
    const TXMLNodes& TopLevel() const { return top_.element.children; }

    // Frees every page, the text and the side tables in one go; the top level is empty.
    void Release();

private:
    // The start of every page; a node finds it from its own address, and through it the
    // storage.
    struct Page {
        Page* next;
        TXMLStorage* owner;
    };
    friend class TXMLNode;

    static char* align(char* p)
    {
        return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + 7) & ~std::uintptr_t{7});
    }
    void* allocateSlow(std::size_t bytes, std::uint32_t* pageOffset);
    void* allocateNode(std::size_t bytes, std::uint32_t& pageOffset)
    {
        char* p = align(free_);
        if (static_cast<std::size_t>(limit_ - p) < bytes) [[unlikely]]
            return allocateSlow(bytes, &pageOffset);
        free_ = p + bytes;
        pageOffset = static_cast<std::uint32_t>((p - reinterpret_cast<char*>(page_)) >> 3);
        return p;
    }

    std::unique_ptr<char[]> text_;

    Page* pages_ = nullptr; // every page and every large block, newest first
    Page* page_ = nullptr;  // the page small allocations come from
    char* free_ = nullptr;
    char* limit_ = nullptr;
    std::size_t nextPage_;

    std::unordered_set<const TXMLAttribute*> freeAttributes_;
    TXMLRepeatTest repeats_;
    const TXMLAttributes* testedList_ = nullptr; // the list repeats_ follows
    std::unordered_map<const TXMLAttributes*, TXMLRepeatTest> longLists_;

    // The hidden element of the top level, behind a page start of its own so that it finds
    // this storage as every node does.
    struct TopLevelElement {
        explicit TopLevelElement(TXMLStorage* owner);
        Page page;
        TXMLElementBlock element;
    } top_;
};

// The slot of a list (TXMLNodes, TXMLAttributes): nothing, one item (its address with the
// low bit set), or the address of a block of count, capacity and the items' addresses.
struct TXMLListHead {
    std::uint32_t count;
    std::uint32_t capacity;
};

template <typename T>
struct TXMLSlot {
    static bool single(std::uintptr_t s) { return (s & 1) != 0; }
    static TXMLListHead* head(std::uintptr_t s) { return reinterpret_cast<TXMLListHead*>(s); }
    static T** items(std::uintptr_t s) { return reinterpret_cast<T**>(head(s) + 1); }

    static int count(std::uintptr_t s)
    {
        if (single(s))
            return 1;
        return s ? static_cast<int>(head(s)->count) : 0;
    }
    static T* at(std::uintptr_t s, int i)
    {
        if (single(s))
            return reinterpret_cast<T*>(s & ~std::uintptr_t{1});
        return items(s)[i];
    }
    static std::uintptr_t block(TXMLStorage& storage, std::size_t capacity, T* const* from, std::size_t count)
    {
        if (capacity > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("XML list too long");
        auto* h = static_cast<TXMLListHead*>(storage.Allocate(sizeof(TXMLListHead) + capacity * sizeof(T*)));
        h->count = static_cast<std::uint32_t>(count);
        h->capacity = static_cast<std::uint32_t>(capacity);
        if (count)
            std::memcpy(reinterpret_cast<T**>(h + 1), from, count * sizeof(T*));
        return reinterpret_cast<std::uintptr_t>(h);
    }
    static std::uintptr_t make(TXMLStorage& storage, T* const* from, std::size_t count)
    {
        if (count == 0)
            return 0;
        if (count == 1)
            return reinterpret_cast<std::uintptr_t>(from[0]) | 1;
        return block(storage, count, from, count);
    }
    // A full block is replaced by one twice its size; the old one returns with the storage.
    static void append(std::uintptr_t& s, TXMLStorage& storage, T* item)
    {
        if (!s) {
            s = reinterpret_cast<std::uintptr_t>(item) | 1;
            return;
        }
        if (single(s)) {
            T* both[2] = {at(s, 0), item};
            s = block(storage, 4, both, 2);
            return;
        }
        TXMLListHead* h = head(s);
        if (h->count == h->capacity)
            s = block(storage, std::size_t{h->capacity} * 2, items(s), h->count);
        h = head(s);
        items(s)[h->count++] = item;
    }
    static void erase(std::uintptr_t& s, int i)
    {
        if (single(s)) {
            s = 0;
            return;
        }
        TXMLListHead* h = head(s);
        T** it = items(s);
        std::memmove(it + i, it + i + 1, (h->count - static_cast<std::uint32_t>(i) - 1) * sizeof(T*));
        --h->count;
    }
};

// The reader's own path into the tree: texts assigned without the setters' rules or a
// copy (the parser's texts are views of the document's bytes), and lists filled at once.
class TXMLBuilder {
    friend class TXMLDoc;
    friend class TXMLStorage;
    friend class TXMLNode;

    static void SetName(TXMLNode& node, const char* data, std::size_t size)
    {
        if (size < kLongText) [[likely]] {
            node.name_ = data;
            node.nameSize_ = static_cast<std::uint32_t>(size);
        } else {
            storeLong(node.storage(), data, size, node.name_, node.nameSize_);
        }
    }
    static void SetValue(TXMLNode& node, const char* data, std::size_t size)
    {
        auto& block = reinterpret_cast<TXMLValueBlock&>(node);
        if (size < kLongText) [[likely]] {
            block.value = data;
            node.valueSize_ = static_cast<std::uint32_t>(size);
        } else {
            storeLong(node.storage(), data, size, block.value, node.valueSize_);
        }
    }
    static void SetParentList(TXMLNode& node, TXMLNodes* list) { node.parentList_ = list; }
    static TXMLNodes& Children(TXMLNode& element) { return reinterpret_cast<TXMLElementBlock&>(element).children; }
    static TXMLAttributes& Attributes(TXMLNode& element)
    {
        return reinterpret_cast<TXMLElementBlock&>(element).attributes;
    }
    // An attribute of `storage` holding these two views as they are.
    static TXMLAttribute* NewAttribute(TXMLStorage& storage, std::string_view name, std::string_view value);
    // The list becomes exactly these items.
    static void SetItems(TXMLNodes& list, TXMLStorage& storage, TXMLNode* const* items, std::size_t count)
    {
        list.slot_ = TXMLSlot<TXMLNode>::make(storage, items, count);
    }
    static void SetItems(TXMLAttributes& list, TXMLStorage& storage, TXMLAttribute* const* items, std::size_t count)
    {
        list.slot_ = TXMLSlot<TXMLAttribute>::make(storage, items, count);
    }

    static void store(TXMLStorage& storage, const char* data, std::size_t size, const char*& field,
                      std::uint32_t& sizeField)
    {
        if (size < kLongText) [[likely]] {
            field = data;
            sizeField = static_cast<std::uint32_t>(size);
        } else {
            storeLong(storage, data, size, field, sizeField);
        }
    }
    static void storeLong(TXMLStorage& storage, const char* data, std::size_t size, const char*& field,
                          std::uint32_t& sizeField);
};

template <TXMLNodeKind Kind>
inline TXMLNode* TXMLStorage::NewNodeOf(std::int32_t line)
{
    std::uint32_t offset = 0;
    TXMLNode* node;
    if constexpr (Kind == TXMLNodeKind::xnElement) {
        void* p = allocateNode(sizeof(TXMLElementBlock), offset);
        node = &(new (p) TXMLElementBlock(Kind, offset))->node;
    } else if constexpr (Kind == TXMLNodeKind::xnText || Kind == TXMLNodeKind::xnProcessingInstruction) {
        void* p = allocateNode(sizeof(TXMLValueBlock), offset);
        node = &(new (p) TXMLValueBlock(Kind, offset))->node;
    } else {
        void* p = allocateNode(sizeof(TXMLNode), offset);
        node = new (p) TXMLNode(Kind, offset);
    }
    node->line_ = line;
    return node;
}

inline TXMLAttribute* TXMLBuilder::NewAttribute(TXMLStorage& storage, std::string_view name, std::string_view value)
{
    auto* attribute = new (storage.Allocate(sizeof(TXMLAttribute))) TXMLAttribute;
    store(storage, name.data(), name.size(), attribute->name_, attribute->nameSize_);
    store(storage, value.data(), value.size(), attribute->value_, attribute->valueSize_);
    return attribute;
}

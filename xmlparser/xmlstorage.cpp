// The document's pages: the text buffer, nodes and copied texts handed out, all released at once.

#include "xmlstorage.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace {

// A small document's whole tree fits the first page; a large one's pages double up to
// the largest, as far as a node's 24 bits of page distance, in units of 8 bytes, reach.
constexpr std::size_t kFirstPage = 16 * 1024;
constexpr std::size_t kLargestPage = std::size_t{32} << 20;
static_assert(kLargestPage <= (std::size_t{1} << 24) * 8);

// What a node of each kind and an attribute take; the memory figures of the reader rest on it.
static_assert(sizeof(TXMLNode) == 32 && sizeof(TXMLValueBlock) == 40 && sizeof(TXMLElementBlock) == 48);
static_assert(sizeof(TXMLAttribute) == 24);
static_assert(std::is_standard_layout_v<TXMLElementBlock> && std::is_standard_layout_v<TXMLValueBlock>);

} // namespace

TXMLStorage::TopLevelElement::TopLevelElement(TXMLStorage* owner)
    : page{nullptr, owner}, element(TXMLNodeKind::xnElement, sizeof(Page) / 8)
{
    static_assert(std::is_standard_layout_v<TopLevelElement> && offsetof(TopLevelElement, element) == sizeof(Page));
    element.node.meta_ |= TXMLNode::kTopLevel;
}

TXMLStorage::TXMLStorage() : nextPage_(kFirstPage), top_(this) {}

char* TXMLStorage::NewText(std::size_t capacity)
{
    text_.reset();
    text_ = std::make_unique_for_overwrite<char[]>(capacity + kTextPadding);
    return text_.get();
}

char* TXMLStorage::GrowText(std::size_t used, std::size_t capacity)
{
    auto grown = std::make_unique_for_overwrite<char[]>(capacity + kTextPadding);
    std::memcpy(grown.get(), text_.get(), used);
    text_ = std::move(grown);
    return text_.get();
}

void TXMLStorage::EndText(std::size_t size) { std::memset(text_.get() + size, 0, kTextPadding); }

void TXMLStorage::PlanFor(std::size_t textSize)
{
    // Trees take about twice their text.
    const std::size_t want = textSize > kLargestPage ? kLargestPage : std::bit_ceil(textSize * 2 + 1);
    nextPage_ = want < kFirstPage ? kFirstPage : want;
}

void* TXMLStorage::allocateSlow(std::size_t bytes, std::uint32_t* pageOffset)
{
    if (!pageOffset && bytes > nextPage_ / 8) {
        // A block of its own, so that the page goes on serving small allocations.
        auto* block = static_cast<Page*>(::operator new(sizeof(Page) + bytes));
        block->next = pages_;
        block->owner = this;
        pages_ = block;
        return block + 1;
    }
    auto* page = static_cast<Page*>(::operator new(nextPage_));
    page->next = pages_;
    page->owner = this;
    pages_ = page_ = page;
    free_ = reinterpret_cast<char*>(page + 1);
    limit_ = reinterpret_cast<char*>(page) + nextPage_;
    if (nextPage_ < kLargestPage)
        nextPage_ *= 2;
    char* p = free_;
    free_ += bytes;
    if (pageOffset)
        *pageOffset = static_cast<std::uint32_t>((p - reinterpret_cast<char*>(page_)) >> 3);
    return p;
}

char* TXMLStorage::CopyText(std::string_view text)
{
    char* copy = AllocateText(text.size());
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    return copy;
}

void TXMLStorage::Release()
{
    while (pages_) {
        Page* next = pages_->next;
        ::operator delete(pages_);
        pages_ = next;
    }
    page_ = nullptr;
    free_ = limit_ = nullptr;
    nextPage_ = kFirstPage;
    text_.reset();
    std::unordered_set<const TXMLAttribute*>().swap(freeAttributes_);
    repeats_ = TXMLRepeatTest();
    testedList_ = nullptr;
    std::unordered_map<const TXMLAttributes*, TXMLRepeatTest>().swap(longLists_);
    TXMLBuilder::SetItems(TopLevel(), *this, nullptr, 0);
}

TXMLNode* TXMLStorage::NewNode(TXMLNodeKind kind, std::int32_t line)
{
    switch (kind) {
    case TXMLNodeKind::xnElement: return NewNodeOf<TXMLNodeKind::xnElement>(line);
    case TXMLNodeKind::xnComment: return NewNodeOf<TXMLNodeKind::xnComment>(line);
    case TXMLNodeKind::xnText: return NewNodeOf<TXMLNodeKind::xnText>(line);
    case TXMLNodeKind::xnCData: return NewNodeOf<TXMLNodeKind::xnCData>(line);
    case TXMLNodeKind::xnProcessingInstruction: return NewNodeOf<TXMLNodeKind::xnProcessingInstruction>(line);
    }
    throw std::invalid_argument("TXMLStorage::NewNode: no such kind of node");
}

void TXMLBuilder::storeLong(TXMLStorage& storage, const char* data, std::size_t size, const char*& field,
                            std::uint32_t& sizeField)
{
    field = reinterpret_cast<const char*>(new (storage.Allocate(sizeof(TXMLLongText))) TXMLLongText{data, size});
    sizeField = kLongText;
}

std::string_view xmltext::longText(const char* record)
{
    const auto* text = reinterpret_cast<const TXMLLongText*>(record);
    return {text->data, text->size};
}

// The media list: its sorted, once-only entries and the spellings it refused.

#include "medialist.h"

#include <algorithm>
#include <cstdint>
#include <utility>

bool TMediaList::Add(const std::string& path) { return add(path, 0); }

bool TMediaList::Add(const std::string& path, TMediaUse use) { return add(path, bit(use)); }

bool TMediaList::add(const std::string& path, std::uint8_t uses)
{
    const std::string* kept = nullptr;
    std::uint8_t* keptUses = nullptr;
    // Entries already in place, then those waiting: the two never hold the same entry.
    if (!items_.empty()) {
        const auto at = std::lower_bound(items_.begin(), items_.end(), path, Less{});
        if (at != items_.end() && CompareTextIgnoringCase(*at, path) == 0) {
            kept = &*at;
            keptUses = &uses_[static_cast<std::size_t>(at - items_.begin())];
        }
    }
    if (!kept) {
        const auto [at, added] = pending_.try_emplace(path, uses);
        if (added)
            return true;
        kept = &at->first;
        keptUses = &at->second;
    }
    *keptUses |= uses;
    // A spelling determines the listed form it was refused for, so it is enough to know it.
    if (*kept != path && twinSpellings_.insert(path).second)
        twins_.push_back({*kept, path});
    return false;
}

void TMediaList::Clear()
{
    items_.clear();
    uses_.clear();
    pending_.clear();
    twins_.clear();
    twinSpellings_.clear();
}

void TMediaList::settle() const
{
    if (pending_.empty())
        return;
    // Room first, so that nothing below can throw: the list is never left half merged.
    std::vector<std::string> items;
    std::vector<std::uint8_t> uses;
    items.reserve(items_.size() + pending_.size());
    uses.reserve(items.capacity());
    std::size_t i = 0;
    while (!pending_.empty()) {
        auto next = pending_.extract(pending_.begin());
        for (; i < items_.size() && CompareTextIgnoringCase(items_[i], next.key()) < 0; ++i) {
            items.push_back(std::move(items_[i]));
            uses.push_back(uses_[i]);
        }
        items.push_back(std::move(next.key()));
        uses.push_back(next.mapped());
    }
    for (; i < items_.size(); ++i) {
        items.push_back(std::move(items_[i]));
        uses.push_back(uses_[i]);
    }
    items_ = std::move(items);
    uses_ = std::move(uses);
}

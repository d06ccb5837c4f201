// The test that an element's attributes have distinct names, internal to the reader.
//
// The parser applies it to every start tag, and TXMLAttributes::Add to every attribute
// added.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "xmlmodel.h"

// Follows one list of attributes at a time. Shown the list so far, items[0, count), and a
// new name, it answers whether the name repeats one of theirs; when it does not, it takes the
// name for items[count]'s, as the caller adds it next. The first few names are compared one
// by one; up to kMany, a small open-addressing table of name keys (size and four bytes),
// stamped per list so that it never needs clearing, picks the few worth comparing; from
// kMany on, a set of the names keeps the test linear. Names it was not shown are taken in on
// the next call (a list it has not seen, or one that changed since), so a caller that did not
// add the name after all, or took items away, only calls Restart or leaves it to the test.
class TXMLRepeatTest {
public:
    static constexpr std::size_t kFew = 4;
    static constexpr std::size_t kMany = 64;

    // The next call follows a new list.
    void Restart()
    {
        known_ = 0;
        setKnown_ = 0;
    }

    bool Repeated(TXMLAttribute* const* items, std::size_t count, std::string_view name)
    {
        if (count < kFew) [[likely]] {
            for (std::size_t i = 0; i < count; ++i) {
                const std::string_view other = items[i]->Name();
                if (other.size() == name.size() && other[0] == name[0] && other == name)
                    return true;
            }
            return false;
        }
        return repeatedAmongMany(items, count, name);
    }

    // The same for a list that has kFew names or more, for a caller that tests many in a
    // row (the parser, in a start tag of many attributes): the table's probe comes inline.
    [[gnu::always_inline]] bool RepeatedAmongMany(TXMLAttribute* const* items, std::size_t count, std::string_view name)
    {
        if (known_ == count && count < kMany) [[likely]] // the table holds every earlier name
            return probe(items, count, name);
        return repeatedAmongMany(items, count, name);
    }

private:
    struct KeySlot {
        std::uint32_t stamp; // of the list the slot was filled for
        std::uint32_t key;
        std::uint32_t index; // in the list
    };
    static constexpr int kKeyBits = 7;
    static constexpr std::size_t kKeySlots = std::size_t{1} << kKeyBits; // twice kMany

    [[gnu::noinline]] bool repeatedAmongMany(TXMLAttribute* const* items, std::size_t count, std::string_view name);
    // Looks the name up in the table and takes its free slot for items[count].
    [[gnu::always_inline]] bool probe(TXMLAttribute* const* items, std::size_t count, std::string_view name)
    {
        KeySlot* table = table_->data();
        const std::uint32_t key = keyOf(name);
        std::size_t slot = firstSlot(key);
        for (; table[slot].stamp == stamp_; slot = (slot + 1) & (kKeySlots - 1))
            if (table[slot].key == key && items[table[slot].index]->Name() == name)
                return true;
        table[slot] = {stamp_, key, static_cast<std::uint32_t>(count)};
        known_ = count + 1;
        return false;
    }
    // Size, first and last byte, and the middle and last but one mixed: names numbered in
    // turn ("a10", "a20") differ in the last but one.
    static std::uint32_t keyOf(std::string_view name)
    {
        const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])); };
        const std::size_t n = name.size();
        return static_cast<std::uint32_t>(n) << 24 ^ at(n - 1) << 16 ^ at(n > 1 ? n - 2 : 0) << 8 ^ at(n / 2) << 4 ^
               at(0);
    }
    static std::size_t firstSlot(std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kKeyBits); }

    // Made on first use, as most texts never need it.
    std::unique_ptr<std::array<KeySlot, kKeySlots>> table_;
    std::uint32_t stamp_ = 0;
    std::size_t known_ = 0;    // names of the list the table holds, from the first
    std::size_t setKnown_ = 0; // names of the list the set holds, from the first
    std::unordered_set<std::string_view> names_;
};

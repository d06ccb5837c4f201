// The test of the rule that an element's attributes have distinct names, internal to the
// reader: the one the parser applies to every start tag and TXMLAttributes::Add to every
// attribute added.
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
// by one; up to kMany, a small open-addressing table of name keys (size and three bytes),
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
        if (count >= kFew) [[unlikely]]
            return repeatedAmongMany(items, count, name);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view other = items[i]->Name();
            if (other.size() == name.size() && other[0] == name[0] && other == name)
                return true;
        }
        return false;
    }

private:
    struct KeySlot {
        std::uint32_t stamp; // of the list the slot was filled for
        std::uint32_t key;
        std::uint32_t index; // in the list
    };
    static constexpr int kKeyBits = 7;
    static constexpr std::size_t kKeySlots = std::size_t{1} << kKeyBits; // twice kMany

    bool repeatedAmongMany(TXMLAttribute* const* items, std::size_t count, std::string_view name);
    static std::uint32_t keyOf(std::string_view name)
    {
        return static_cast<std::uint32_t>(name.size()) << 24 ^
               static_cast<std::uint32_t>(static_cast<unsigned char>(name.back())) << 16 ^
               static_cast<std::uint32_t>(static_cast<unsigned char>(name[name.size() / 2])) << 8 ^
               static_cast<unsigned char>(name.front());
    }
    static std::size_t firstSlot(std::uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kKeyBits); }

    // Made on first use, as most texts never need it.
    std::unique_ptr<std::array<KeySlot, kKeySlots>> table_;
    std::uint32_t stamp_ = 0;
    std::size_t known_ = 0;    // names of the list the table holds, from the first
    std::size_t setKnown_ = 0; // names of the list the set holds, from the first
    std::unordered_set<std::string_view> names_;
};

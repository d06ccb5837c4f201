// A list of media paths kept sorted by a comparison that ignores letter case, holding each
// path once, in the letter case of its first addition.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mediakind.h"

// Negative, zero or positive, like strcmp, with letter case ignored.
int CompareTextIgnoringCase(std::string_view a, std::string_view b);

// A path the list refused because it differs from a listed one in letter case alone. Where
// the file system tells letter case apart (Linux, most web hosts) it names another file,
// which a game made from the list will not carry.
struct TCaseTwin {
    std::string kept;    // the listed form
    std::string dropped; // the refused one

    bool operator==(const TCaseTwin&) const = default;
};

class TMediaList {
public:
    // False (and no change to the entries) when the path is already present, letter case
    // ignored; a path that differs in letter case is remembered among the twins.
    bool Add(const std::string& path);
    // The same, and the entry (the one added or the one already there) is also used as `use`.
    bool Add(const std::string& path, TMediaUse use);
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    // Whether the entry at `i` was added as `use`: an entry can be both a picture and a sound.
    bool UsedAs(int i, TMediaUse use) const { return (uses_.at(static_cast<std::size_t>(i)) & bit(use)) != 0; }
    void Clear()
    {
        items_.clear();
        uses_.clear();
        twins_.clear();
    }
    // Each refused spelling once, in the order met.
    const std::vector<TCaseTwin>& CaseTwins() const { return twins_; }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    static std::uint8_t bit(TMediaUse use) { return use == TMediaUse::Picture ? 1 : 2; }
    // The entry's index, the entry added if it is new.
    std::size_t place(const std::string& path, bool& added);

    std::vector<std::string> items_;
    std::vector<std::uint8_t> uses_; // beside items_: the uses of each entry, as bits
    std::vector<TCaseTwin> twins_;
};

// A sorted list of media paths that ignores letter case and holds each path once.
//
// Each path is kept in the letter case of its first addition.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lettercase.h"
#include "mediakind.h"


// A path the list refused because it differs from a listed one in letter case alone. Where
// the file system tells letter case apart (Linux, most web hosts) it names another file,
// which a game made from the list will not carry.
struct TCaseTwin {
    std::string kept;    // the listed form
    std::string dropped; // the refused one

    bool operator==(const TCaseTwin&) const = default;
};

// Adding costs O(log n) comparisons: an addition waits in an ordered tree, and the first
// read after additions (Items, UsedAs, begin) merges what waits into the sorted entries in one
// pass. So reads between additions cost a pass each; lists are read once filled. Count and
// CaseTwins never wait for the merge. As that first read changes the list inside, a list that
// was just added to is read from one thread only.
class TMediaList {
public:
    // False (and no change to the entries) when the path is already present, letter case
    // ignored; a path that differs in letter case is remembered among the twins.
    bool Add(const std::string& path);
    // The same, and the entry (the one added or the one already there) is also used as `use`.
    bool Add(const std::string& path, TMediaUse use);
    int Count() const { return static_cast<int>(items_.size() + pending_.size()); }
    const std::string& Items(int i) const
    {
        settle();
        return items_.at(static_cast<std::size_t>(i));
    }
    // Whether the entry at `i` was added as `use`: an entry can be both a picture and a sound.
    bool UsedAs(int i, TMediaUse use) const
    {
        settle();
        return (uses_.at(static_cast<std::size_t>(i)) & bit(use)) != 0;
    }
    void Clear();
    // Each refused spelling once, in the order met.
    const std::vector<TCaseTwin>& CaseTwins() const { return twins_; }

    auto begin() const
    {
        settle();
        return items_.cbegin();
    }
    auto end() const
    {
        settle();
        return items_.cend();
    }

private:
    struct Less {
        bool operator()(const std::string& a, const std::string& b) const { return CompareTextIgnoringCase(a, b) < 0; }
    };
    static std::uint8_t bit(TMediaUse use) { return use == TMediaUse::Picture ? 1 : 2; }
    bool add(const std::string& path, std::uint8_t uses);
    // Merges the waiting entries into items_ and uses_.
    void settle() const;

    // The sorted entries and, beside them, the uses of each as bits.
    mutable std::vector<std::string> items_;
    mutable std::vector<std::uint8_t> uses_;
    // Entries added since the last merge, with their uses; none of them is in items_.
    mutable std::map<std::string, std::uint8_t, Less> pending_;
    std::vector<TCaseTwin> twins_;
    std::unordered_set<std::string> twinSpellings_; // the dropped spellings of twins_
};

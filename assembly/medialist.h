// A list of media paths kept sorted by a comparison that ignores letter case, holding each
// path once, in the letter case of its first addition.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    void Clear()
    {
        items_.clear();
        twins_.clear();
    }
    // Each refused spelling once, in the order met.
    const std::vector<TCaseTwin>& CaseTwins() const { return twins_; }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::string> items_;
    std::vector<TCaseTwin> twins_;
};

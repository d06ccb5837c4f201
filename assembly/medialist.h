// A list of media paths kept sorted by a comparison that ignores letter case, holding each
// path once, in the letter case of its first addition.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Negative, zero or positive, like strcmp, with letter case ignored.
int CompareTextIgnoringCase(std::string_view a, std::string_view b);

class TMediaList {
public:
    // False (and no change) when the path is already present, letter case ignored.
    bool Add(const std::string& path);
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::string> items_;
};

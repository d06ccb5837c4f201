// An edit of a file's bytes: splices that can be applied and undone, byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// At `at`, the bytes `removed` give way to `inserted`.
struct TSplice {
    std::size_t at = 0;
    std::string removed;
    std::string inserted;
    bool operator==(const TSplice&) const = default;
};

// One change the author makes, as the splices it makes to the bytes it was made for. An edit
// is a plain value: an undo stack keeps it and applies or undoes it on the document it was
// made from, in stack order.
class TEdit {
public:
    TEdit() = default;
    // Splices at offsets of the same bytes, in any order; they must not overlap.
    explicit TEdit(std::vector<TSplice> splices);

    bool Empty() const { return splices_.empty(); }
    // In the order of their offsets.
    const std::vector<TSplice>& Splices() const { return splices_; }

    // Applies the edit to the bytes it was made for, or undoes it on the bytes it gave.
    // Throws std::logic_error, changing nothing, when the bytes are not those.
    void ApplyTo(std::string& bytes) const;
    void UndoOn(std::string& bytes) const;

private:
    std::vector<TSplice> splices_;
};

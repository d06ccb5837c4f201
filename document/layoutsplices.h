// Splices placed by a layout: new elements, removals, moves, contents and attributes.
//
// A node that stands on lines of its own is added and removed as whole lines, in the
// indentation of its neighbours and the file's own line ends; one that shares its line with
// other markup is changed within the line. So an edit alters only the lines of what changed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "documentedit.h"
#include "xmllayout.h"

// Markup to insert, line by line, each line `depth` steps in from the first.
struct TFragmentLine {
    int depth = 0;
    std::string text;
};
using TFragment = std::vector<TFragmentLine>;

class TSplicer {
public:
    // The text the layout was made of; both must outlive the splicer.
    TSplicer(std::string_view text, const TXMLLayout& layout);

    // The file's line end: that of its first line, LF in a file of one line.
    std::string_view LineEnd() const { return eol_; }
    // One step of indentation: the root's children's, two spaces when they have none.
    const std::string& Step() const { return step_; }

    TSplice InsertBefore(const TLaidNode& sibling, const TFragment& fragment) const;
    TSplice InsertAfter(const TLaidNode& sibling, const TFragment& fragment) const;
    // As the last child of `parent`.
    TSplice Append(const TLaidNode& parent, const TFragment& fragment) const;
    // As a child of `parent` named `name`, among its children in the order `order` gives
    // (elements of other names are passed over): after those it names before `name`, before
    // those it names after it; before all other elements when it names none of them.
    TSplice InsertInOrder(const TLaidNode& parent, std::span<const std::string_view> order,
                          std::string_view name, const TFragment& fragment) const;
    TSplice Remove(const TLaidNode& node) const;
    // `node`'s bytes put beside `sibling`, to go with Remove(node) in a move.
    TSplice CopyBeside(const TLaidNode& node, const TLaidNode& sibling, bool before) const;

    // The element's content made `value`: the text that is its first child replaced, or
    // `value` put first.
    TSplice SetContent(const TLaidNode& element, std::string_view value) const;
    // Everything between the element's tags taken out.
    TSplice ClearContent(const TLaidNode& element) const;
    // The attribute's value made `written` (already escaped), the attribute added when missing.
    TSplice SetAttribute(const TLaidNode& element, std::string_view name, std::string_view written) const;

private:
    std::size_t lineStart(std::size_t at) const;
    // Whether only blanks stand between the start of its line and `at`.
    bool startsLine(std::size_t at) const;
    // Past the line end that follows `at` after blanks only; npos when other bytes come first.
    std::size_t pastLineEnd(std::size_t at) const;
    std::string indentOf(std::size_t at) const;
    std::string lines(const TFragment& fragment, const std::string& indent) const;
    static std::string inline_(const TFragment& fragment);

    std::string_view text_;
    std::string eol_ = "\n";
    std::string step_ = "  ";
};

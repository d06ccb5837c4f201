// Placing the splices of an edit by the layout of the text it changes.

#include "layoutsplices.h"

#include <algorithm>

namespace {

bool indentByte(char c) { return c == ' ' || c == '\t'; }

std::string_view slice(std::string_view text, std::size_t begin, std::size_t end)
{
    return text.substr(begin, end - begin);
}

} // namespace

TSplicer::TSplicer(std::string_view text, const TXMLLayout& layout) : text_(text)
{
    // The line end comes from the first LF only: CR before it makes every inserted line end in
    // CRLF, and a file with no LF keeps "\n".
    const std::size_t lf = text.find('\n');
    if (lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r')
        eol_ = "\r\n";
    if (layout.top.empty())
        return;
    const TLaidNode& root = layout.Root();
    // The step comes from the first element child of the root that starts its own line. With the
    // root at "  " and that child at "    ", the step is "  ". The loop stops at that child even
    // when its indent does not extend the root's, and then the default stays.
    for (const TLaidNode& child : root.children) {
        if (child.kind != TXMLNodeKind::xnElement || !startsLine(child.begin))
            continue;
        const std::string rootIndent = startsLine(root.begin) ? indentOf(root.begin) : std::string();
        const std::string indent = indentOf(child.begin);
        if (indent.size() > rootIndent.size() && indent.starts_with(rootIndent))
            step_ = indent.substr(rootIndent.size());
        break;
    }
}

std::size_t TSplicer::lineStart(std::size_t at) const
{
    // The search starts at at-1, so a newline at `at` itself is not this line's start. For "a\n
    // <b>" and at=4, the LF at 1 gives a start of 2.
    const std::size_t lf = at == 0 ? std::string_view::npos : text_.rfind('\n', at - 1);
    if (lf != std::string_view::npos)
        return lf + 1;
    // A byte order mark before the first line is no part of its indentation.
    return text_.starts_with("\xEF\xBB\xBF") && at >= 3 ? 3 : 0;
}

bool TSplicer::startsLine(std::size_t at) const
{
    const std::size_t start = lineStart(at);
    // The range is empty when `at` is the line start, which gives true.
    return std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(start), text_.begin() + static_cast<std::ptrdiff_t>(at),
                       indentByte);
}

std::size_t TSplicer::pastLineEnd(std::size_t at) const
{
    // Trailing blanks are skipped, so for "</q>  \r\n" the result is the position after the CRLF.
    while (at < text_.size() && indentByte(text_[at]))
        ++at;
    if (text_.substr(at, 2) == "\r\n")
        return at + 2;
    if (text_.substr(at, 1) == "\n")
        return at + 1;
    return std::string_view::npos;
}

// Every caller checks startsLine first, so the result holds only spaces and tabs.
std::string TSplicer::indentOf(std::size_t at) const { return std::string(slice(text_, lineStart(at), at)); }

std::string TSplicer::lines(const TFragment& fragment, const std::string& indent) const
{
    // Each line gets the base indent plus `depth` copies of the step and ends with the file's line
    // end, so the result is whole lines to put at a line start; a depth of zero or less adds no
    // step.
    std::string out;
    for (const TFragmentLine& line : fragment) {
        out += indent;
        for (int i = 0; i < line.depth; ++i)
            out += step_;
        out += line.text;
        out += eol_;
    }
    return out;
}

// The lines are joined with no indentation or line ends, for markup that shares its line with
// other markup.
std::string TSplicer::inline_(const TFragment& fragment)
{
    std::string out;
    for (const TFragmentLine& line : fragment)
        out += line.text;
    return out;
}

TSplice TSplicer::InsertBefore(const TLaidNode& sibling, const TFragment& fragment) const
{
    // The fragment goes at the start of the sibling's line, ahead of its indent, so the sibling's
    // own line stays as it was.
    if (startsLine(sibling.begin))
        return {lineStart(sibling.begin), "", lines(fragment, indentOf(sibling.begin))};
    return {sibling.begin, "", inline_(fragment)};
}

TSplice TSplicer::InsertAfter(const TLaidNode& sibling, const TFragment& fragment) const
{
    // Placement as whole lines needs the sibling to start its line and to be followed by only
    // blanks and a line end; otherwise the fragment goes right after sibling.end on the same line.
    const std::size_t next = pastLineEnd(sibling.end);
    if (startsLine(sibling.begin) && next != std::string_view::npos)
        return {next, "", lines(fragment, indentOf(sibling.begin))};
    return {sibling.end, "", inline_(fragment)};
}

TSplice TSplicer::Append(const TLaidNode& parent, const TFragment& fragment) const
{
    const std::string endTag = "</" + std::string(parent.name) + ">";
    const bool ownLines = startsLine(parent.begin);
    const std::string indent = ownLines ? indentOf(parent.begin) : std::string();
    if (parent.selfClosed) {
        // "<a/>" becomes "<a>", the children and "</a>".
        const std::size_t slash = parent.startTagEnd - 2;
        if (ownLines)
            return {slash, "/>", ">" + eol_ + lines(fragment, indent + step_) + indent + endTag};
        return {slash, "/>", ">" + inline_(fragment) + endTag};
    }
    // A parent that shares its line with other markup gets the fragment inline, just before its
    // end tag.
    if (!ownLines)
        return {parent.contentEnd, "", inline_(fragment)};
    // The end tag on a line of its own: the children go on the lines before it.
    const std::size_t endLine = lineStart(parent.contentEnd);
    // endLine > contentBegin means the end tag's line starts after the content starts, so it is
    // not the start tag's line. Together with startsLine, the fragment lines go at the start of
    // the end tag's line.
    if (endLine > parent.contentBegin && startsLine(parent.contentEnd))
        return {endLine, "", lines(fragment, indent + step_)};
    // Both tags on one line: the element is opened up, its blank content giving way.
    const std::string_view content = slice(text_, parent.contentBegin, parent.contentEnd);
    // Any byte of 32 or below counts as blank: spaces, tabs, line ends and other control bytes.
    const bool blankContent = std::all_of(content.begin(), content.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 32;
    });
    if (blankContent)
        return {parent.contentBegin, std::string(content), eol_ + lines(fragment, indent + step_) + indent};
    // Content that is not blank is kept; the fragment follows it on new lines, and the parent's
    // indent is put back before the end tag.
    return {parent.contentEnd, "", eol_ + lines(fragment, indent + step_) + indent};
}

TSplice TSplicer::InsertInOrder(const TLaidNode& parent, std::span<const std::string_view> order,
                                std::string_view name, const TFragment& fragment) const
{
    // A child's rank is its position in `order`, or -1 for non-elements and for names `order`
    // lacks.
    const auto rank = [&](const TLaidNode& node) -> std::ptrdiff_t {
        if (node.kind != TXMLNodeKind::xnElement)
            return -1;
        const auto found = std::find(order.begin(), order.end(), node.name);
        return found == order.end() ? -1 : found - order.begin();
    };
    // `mine` is order.size() when `name` is not in `order`, so no child outranks it. Example: with
    // kQuestionOrder and "son", mine is 1, so the first "ben" (2) or "mal" (3) child is the one it
    // goes before.
    const std::ptrdiff_t mine = std::find(order.begin(), order.end(), name) - order.begin();
    for (const TLaidNode& child : parent.children)
        if (rank(child) > mine)
            return InsertBefore(child, fragment);
    // Searching from the end finds the last ranked child at or before `mine`; children with rank
    // -1 are skipped here.
    for (auto child = parent.children.rbegin(); child != parent.children.rend(); ++child)
        if (rank(*child) >= 0 && rank(*child) <= mine)
            return InsertAfter(*child, fragment);
    // Among elements of other names alone, it comes first.
    for (const TLaidNode& child : parent.children)
        if (child.kind == TXMLNodeKind::xnElement)
            return InsertBefore(child, fragment);
    // This is reached only when the parent has no element children at all.
    return Append(parent, fragment);
}

TSplice TSplicer::Remove(const TLaidNode& node) const
{
    const std::size_t next = pastLineEnd(node.end);
    // Whole-line removal takes the indent and the following line end too, so no blank line is left
    // behind; otherwise only the node's own bytes go.
    if (startsLine(node.begin) && next != std::string_view::npos) {
        const std::size_t start = lineStart(node.begin);
        return {start, std::string(slice(text_, start, next)), ""};
    }
    return {node.begin, std::string(slice(text_, node.begin, node.end)), ""};
}

TSplice TSplicer::CopyBeside(const TLaidNode& node, const TLaidNode& sibling, bool before) const
{
    // The bytes are copied as written, so the inner lines of a multi-line node keep their
    // indentation.
    const std::string bytes(slice(text_, node.begin, node.end));
    const std::size_t next = pastLineEnd(sibling.end);
    // Placing before the sibling needs only that the sibling starts its line; placing after it
    // also needs a line end after the sibling.
    const bool ownLines = startsLine(sibling.begin) && (before || next != std::string_view::npos);
    if (!ownLines)
        return {before ? sibling.begin : sibling.end, "", bytes};
    const std::string line = indentOf(sibling.begin) + bytes + eol_;
    return {before ? lineStart(sibling.begin) : next, "", line};
}

TSplice TSplicer::SetContent(const TLaidNode& element, std::string_view value) const
{
    if (element.selfClosed)
        return {element.startTagEnd - 2, "/>", ">" + std::string(value) + "</" + std::string(element.name) + ">"};
    // Only a text first child is replaced. When the first child is a processing instruction or an
    // element, `value` is put at contentBegin, before it.
    if (!element.children.empty() && element.children.front().kind == TXMLNodeKind::xnText) {
        const TLaidNode& first = element.children.front();
        return {first.begin, std::string(slice(text_, first.begin, first.end)), std::string(value)};
    }
    return {element.contentBegin, "", std::string(value)};
}

TSplice TSplicer::ClearContent(const TLaidNode& element) const
{
    // The tags stay and everything between them goes, children included: "<a>x</a>" becomes
    // "<a></a>".
    return {element.contentBegin, std::string(slice(text_, element.contentBegin, element.contentEnd)), ""};
}

TSplice TSplicer::SetAttribute(const TLaidNode& element, std::string_view name, std::string_view written) const
{
    if (const TLaidAttribute* a = element.Attribute(name))
        return {a->valueBegin, std::string(slice(text_, a->valueBegin, a->valueEnd)), std::string(written)};
    // A new attribute goes right after the element's name, ahead of any others, in double quotes.
    return {element.nameEnd, "", " " + std::string(name) + "=\"" + std::string(written) + "\""};
}

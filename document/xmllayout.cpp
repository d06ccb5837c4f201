// The walk that finds where each node of an accepted XML text stands, and its check against
// the reader's tree.

#include "xmllayout.h"

#include <string>

namespace {

// Only these four bytes count as blanks between constructs; text() trims more widely, dropping
// every byte up to 32.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Walk keeps one cursor, p_, into t_, and each reading method moves it past what it has read; on
// any failure run returns false and the caller keeps no layout.
class Walk {
public:
    explicit Walk(std::string_view text) : t_(text) {}

    // Any bytes before the first '<' are skipped without checking, then a '<?xml' declaration when
    // a blank follows it. After that only instructions, comments and a single root element may
    // stand at the top level. A text with no '<' succeeds only when it is empty, and then it gives
    // no nodes.
    bool run(TXMLLayout& layout)
    {
        p_ = t_.find('<');
        if (p_ == std::string_view::npos)
            return t_.empty();
        // The declaration is not recorded as a node: for '<?xml version="1.0"?><a/>' the '?>' is
        // found at 19, so the cursor moves to 21 and top holds only the element;
        // '<?xml-stylesheet' has no blank after the five bytes and is read as an instruction.
        if (at("<?xml") && p_ + 5 < t_.size() && blank(t_[p_ + 5])) {
            const std::size_t close = t_.find("?>", p_ + 6);
            if (close == std::string_view::npos)
                return false;
            p_ = close + 2;
        }
        bool rootSeen = false;
        for (skipBlanks(); p_ < t_.size(); skipBlanks()) {
            TLaidNode node;
            if (at("<?")) {
                if (!instruction(node))
                    return false;
            } else if (at("<!--")) {
                if (!comment(node))
                    return false;
            } else if (at("<") && !rootSeen) {
                if (!element(node, 0))
                    return false;
                rootSeen = true;
                // This is the index the root takes when it is pushed at the end of this pass.
                layout.root = layout.top.size();
            } else {
                return false;
            }
            layout.top.push_back(std::move(node));
        }
        return rootSeen;
    }

private:
    // substr shortens at the text's end, so a prefix cut off by the end compares unequal rather
    // than reading past it.
    bool at(std::string_view s) const { return t_.substr(p_, s.size()) == s; }
    void skipBlanks()
    {
        while (p_ < t_.size() && blank(t_[p_]))
            ++p_;
    }
    // Gives an empty view, with the cursor unmoved, when the byte under the cursor cannot start a
    // name; callers read empty as no name here. Bytes are tested one at a time.
    std::string_view name()
    {
        const std::size_t from = p_;
        if (p_ < t_.size() && NameStartChars(static_cast<unsigned char>(t_[p_])))
            for (++p_; p_ < t_.size() && NameChars(static_cast<unsigned char>(t_[p_]));)
                ++p_;
        return t_.substr(from, p_ - from);
    }
    // From the cursor to past `close`, the construct opened by `open`.
    bool delimited(TLaidNode& node, TXMLNodeKind kind, std::string_view open, std::string_view close)
    {
        node.kind = kind;
        node.begin = p_;
        // The search for close starts after open, so the two cannot overlap: in '<!---->' open
        // ends at 4, '-->' is found at 4, and the content is empty with end at 7.
        const std::size_t end = t_.find(close, p_ + open.size());
        if (end == std::string_view::npos)
            return false;
        node.contentBegin = p_ + open.size();
        node.contentEnd = end;
        p_ = node.end = end + close.size();
        return true;
    }
    bool comment(TLaidNode& node) { return delimited(node, TXMLNodeKind::xnComment, "<!--", "-->"); }
    bool cdata(TLaidNode& node) { return delimited(node, TXMLNodeKind::xnCData, "<![CDATA[", "]]>"); }
    bool instruction(TLaidNode& node)
    {
        node.kind = TXMLNodeKind::xnProcessingInstruction;
        node.begin = p_;
        p_ += 2;
        // The target must follow '<?' at once; blanks after it are skipped, so the content starts
        // at the first byte that is not a blank and runs to the first '?>' untrimmed: '<?pi  data
        // ?>' gives 'data ' from 6 to 11.
        node.name = std::string(name());
        if (node.name.empty())
            return false;
        skipBlanks();
        const std::size_t end = t_.find("?>", p_);
        if (end == std::string_view::npos)
            return false;
        node.contentBegin = p_;
        node.contentEnd = end;
        p_ = node.end = end + 2;
        return true;
    }
    // depth is 0 for the root and grows by one for each nested element, so nesting deeper than
    // XMLMaxDepth is refused.
    bool element(TLaidNode& node, int depth)
    {
        if (depth > XMLMaxDepth)
            return false;
        node.kind = TXMLNodeKind::xnElement;
        // begin stays on '<' while the cursor steps past it to the name.
        node.begin = p_++;
        node.name = std::string(name());
        if (node.name.empty())
            return false;
        node.nameEnd = p_;
        for (;;) {
            skipBlanks();
            const std::size_t nameAt = p_;
            TLaidAttribute attribute;
            attribute.name = std::string(name());
            // An empty name ends the attribute list, and the cursor is back where the name was
            // tried, already past the blanks, so the '/>' or '>' test sees the tag's end.
            if (attribute.name.empty()) {
                p_ = nameAt;
                break;
            }
            skipBlanks();
            // Each attribute needs '=' and a quoted value; a bare name, as in <a b>, refuses the
            // text.
            if (!at("="))
                return false;
            ++p_;
            skipBlanks();
            if (!at("\"") && !at("'"))
                return false;
            attribute.quote = t_[p_++];
            // The value runs to the next byte that equals the opening quote, so the other kind of
            // quote may stand inside it.
            const std::size_t close = t_.find(attribute.quote, p_);
            if (close == std::string_view::npos)
                return false;
            attribute.valueBegin = p_;
            attribute.valueEnd = close;
            p_ = close + 1;
            node.attributes.push_back(attribute);
        }
        if (at("/>")) {
            node.selfClosed = true;
            p_ += 2;
            // A self-closed element has no content, so all four offsets meet just past '/>'.
            node.startTagEnd = node.contentBegin = node.contentEnd = node.end = p_;
            return true;
        }
        if (!at(">"))
            return false;
        node.startTagEnd = node.contentBegin = ++p_;
        // The end tag is found by its prefix '</name', and only blanks may follow before '>';
        // inside an element named a, '</ab>' matches the prefix and then refuses the text.
        const std::string endTag = "</" + std::string(node.name);
        // Reaching the text's end without the end tag leaves the loop and fails.
        while (p_ < t_.size()) {
            if (at(endTag)) {
                std::size_t q = p_ + endTag.size();
                while (q < t_.size() && blank(t_[q]))
                    ++q;
                if (q < t_.size() && t_[q] == '>') {
                    node.contentEnd = p_;
                    p_ = node.end = q + 1;
                    return true;
                }
                return false;
            }
            TLaidNode child;
            bool read;
            if (at("<?"))
                read = instruction(child);
            else if (at("<!--"))
                read = comment(child);
            else if (at("<![CDATA["))
                read = cdata(child);
            else if (at("<"))
                read = element(child, depth + 1);
            else {
                // Character data never fails; it moves the cursor to the next '<'.
                text(node);
                continue;
            }
            if (!read)
                return false;
            node.children.push_back(std::move(child));
        }
        return false;
    }
    // A run of character data; only what stands beside blanks and control bytes makes a node.
    void text(TLaidNode& parent)
    {
        std::size_t end = t_.find('<', p_);
        if (end == std::string_view::npos)
            end = t_.size();
        std::size_t first = p_, last = end;
        // Every byte up to 32 is cut from both ends, so '  hi\n' gives a node spanning only 'hi'.
        while (first < last && static_cast<unsigned char>(t_[first]) <= 32)
            ++first;
        while (last > first && static_cast<unsigned char>(t_[last - 1]) <= 32)
            --last;
        p_ = end;
        // A run made only of such bytes adds no node, but the cursor still passes it.
        if (first == last)
            return;
        TLaidNode node;
        node.kind = TXMLNodeKind::xnText;
        node.begin = node.contentBegin = first;
        node.end = node.contentEnd = last;
        parent.children.push_back(std::move(node));
    }

    std::string_view t_;
    std::size_t p_ = 0;
};

std::string_view slice(std::string_view text, std::size_t begin, std::size_t end)
{
    return text.substr(begin, end - begin);
}

// Kinds must match first; for comments and CDATA the content range is compared with Name(), for
// text with Value(), and for instructions with both. An element must match its name, every
// attribute in order, and every child recursively.
bool agrees(const TLaidNode& laid, std::string_view text, const TXMLNode& node)
{
    if (laid.kind != node.Kind())
        return false;
    const std::string_view inner = slice(text, laid.contentBegin, laid.contentEnd);
    switch (laid.kind) {
    case TXMLNodeKind::xnComment:
    case TXMLNodeKind::xnCData: return node.Name() == inner;
    case TXMLNodeKind::xnText: return node.Value() == inner;
    case TXMLNodeKind::xnProcessingInstruction: return node.Name() == laid.name && node.Value() == inner;
    case TXMLNodeKind::xnElement: break;
    }
    if (node.Name() != laid.name)
        return false;
    const TXMLAttributes& attributes = *node.Attributes();
    if (attributes.Count() != static_cast<int>(laid.attributes.size()))
        return false;
    for (int i = 0; i < attributes.Count(); ++i) {
        const TLaidAttribute& a = laid.attributes[static_cast<std::size_t>(i)];
        // Values are compared as written, so when the reader's Value() differs from the bytes
        // between the quotes, the whole layout disagrees.
        if (attributes.Items(i).Name() != a.name || attributes.Items(i).Value() != slice(text, a.valueBegin, a.valueEnd))
            return false;
    }
    // Counts are checked before the loops index laid.children and laid.attributes, so no index
    // runs past them.
    if (node.ChildCount() != static_cast<int>(laid.children.size()))
        return false;
    for (int i = 0; i < node.ChildCount(); ++i)
        if (!agrees(laid.children[static_cast<std::size_t>(i)], text, *node.Child(i)))
            return false;
    return true;
}

} // namespace

// Gives the first attribute of that name, or null; a later duplicate is never returned.
const TLaidAttribute* TLaidNode::Attribute(std::string_view n) const
{
    for (const TLaidAttribute& a : attributes)
        if (a.name == n)
            return &a;
    return nullptr;
}

std::optional<TXMLLayout> LayOutXML(std::string_view text)
{
    // The reader's text ends at its first NUL byte.
    text = text.substr(0, text.find('\0'));
    // The layout keeps only offsets and its own copies of names, so it holds no view into text
    // once the walk ends.
    TXMLLayout layout;
    if (!Walk(text).run(layout))
        return std::nullopt;
    return layout;
}

// text must be the same text the layout was made from, because the offsets are read from it;
// top-level nodes must match one for one and in order.
bool LayoutAgrees(const TXMLLayout& layout, std::string_view text, const TXMLDoc& doc)
{
    const TXMLNodes& nodes = doc.Nodes();
    if (nodes.Count() != static_cast<int>(layout.top.size()))
        return false;
    for (int i = 0; i < nodes.Count(); ++i)
        if (!agrees(layout.top[static_cast<std::size_t>(i)], text, nodes.Items(i)))
            return false;
    return true;
}

#include "xmlmodel.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace {

struct NameClasses {
    std::array<bool, 256> start{};
    std::array<bool, 256> more{};
};

constexpr NameClasses makeNameClasses()
{
    NameClasses c;
    auto range = [&c](int lo, int hi) {
        for (int b = lo; b <= hi; ++b)
            c.start[b] = c.more[b] = true;
    };
    range(':', ':');
    range('A', 'Z');
    range('_', '_');
    range('a', 'z');
    range(0xC0, 0xD6);
    range(0xD8, 0xF6);
    range(0xF8, 0xFF);
    for (int b : {int('-'), int('.'), 0xB7})
        c.more[b] = true;
    for (int b = '0'; b <= '9'; ++b)
        c.more[b] = true;
    return c;
}

constexpr NameClasses kNames = makeNameClasses();

constexpr std::size_t kIndexFrom = 64;

[[noreturn]] void indexError(int i)
{
    throw std::out_of_range("List index (" + std::to_string(i) + ") out of bounds");
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isDecDigit(char c) { return c >= '0' && c <= '9'; }

// Converts a run of digits to a signed 32-bit value; a run that does not fit is refused
// with a message quoting it, rather than wrapping silently.
std::int32_t toInt32(std::string_view digits, int base)
{
    std::int64_t value = 0;
    for (char c : digits) {
        int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * base + d;
        if (value > std::numeric_limits<std::int32_t>::max())
            throw EXMLException(XMLNumberMessage(digits));
    }
    return static_cast<std::int32_t>(value);
}

void appendEntity(std::string& out, std::string_view name)
{
    if (name == "lt")
        out.push_back('<');
    else if (name == "gt")
        out.push_back('>');
    else if (name == "amp")
        out.push_back('&');
    else if (name == "apos")
        out.push_back('\'');
    else if (name == "quot")
        out.push_back('"');
    else {
        out.push_back('&');
        out.append(name);
        out.push_back(';');
    }
}

} // namespace

bool NameStartChars(unsigned char c) { return kNames.start[c]; }
bool NameChars(unsigned char c) { return kNames.more[c]; }

bool IsValidName(std::string_view text)
{
    if (text.empty() || !NameStartChars(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!NameChars(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

std::string_view TrimXMLText(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return text.substr(b, e - b);
}

std::string DecodeXMLReferences(std::string_view rest)
{
    std::string out;
    out.reserve(rest.size());
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        if (amp == std::string_view::npos) {
            out.append(rest);
            break;
        }
        out.append(rest.substr(0, amp));
        rest.remove_prefix(amp + 1);
        if (!rest.empty() && rest[0] == '#') {
            const bool hex = rest.size() > 1 && rest[1] == 'x';
            const std::size_t start = hex ? 2 : 1;
            std::size_t end = start;
            while (end < rest.size() && (hex ? isHexDigit(rest[end]) : isDecDigit(rest[end])))
                ++end;
            if (end >= rest.size() || rest[end] != ';')
                RaiseXML(TXMLMessage::srefmissingend);
            if (end == start)
                RaiseXML(TXMLMessage::srefwrong);
            const std::string_view digits = rest.substr(start, end - start);
            rest.remove_prefix(end + 1);
            const std::int32_t value = toInt32(digits, hex ? 16 : 10);
            out.push_back(static_cast<char>(value & 0xFF));
        } else {
            const std::size_t semi = rest.find(';');
            if (semi == std::string_view::npos)
                continue; // a lone "&" is dropped
            const std::string_view name = rest.substr(0, semi);
            rest.remove_prefix(semi + 1);
            if (!IsValidName(name))
                RaiseXML(TXMLMessage::srefwrong);
            appendEntity(out, name);
        }
    }
    return out;
}

// ---- TXMLAttributes

const TXMLAttribute& TXMLAttributes::Items(int i) const
{
    if (i < 0 || i >= Count())
        indexError(i);
    return *items_[static_cast<std::size_t>(i)];
}

int TXMLAttributes::Add(std::unique_ptr<TXMLAttribute>&& attribute)
{
    if (attribute->Name.empty())
        RaiseXML(TXMLMessage::sattrempty);
    if (contains(attribute->Name))
        RaiseXMLFmt(TXMLMessage::sattrdouble, {attribute->Name});
    if (items_.empty())
        items_.reserve(4);
    items_.push_back(std::move(attribute));
    if (!index_.empty())
        index_.insert(items_.back()->Name);
    else if (items_.size() == kIndexFrom)
        for (const auto& a : items_)
            index_.insert(a->Name);
    return Count() - 1;
}

bool TXMLAttributes::contains(const std::string& name) const
{
    if (!index_.empty())
        return index_.count(name) != 0;
    for (const auto& a : items_)
        if (a->Name == name)
            return true;
    return false;
}

void TXMLAttributes::Delete(int i)
{
    if (i >= 0 && i < Count()) {
        index_.clear(); // rebuilt by the next Add that reaches the threshold
        items_.erase(items_.begin() + i);
        if (items_.size() >= kIndexFrom)
            for (const auto& a : items_)
                index_.insert(a->Name);
    }
}

void TXMLAttributes::Clear()
{
    index_.clear();
    while (!items_.empty())
        items_.pop_back();
}

// ---- TXMLNodes

TXMLNodes::~TXMLNodes()
{
    Owner = nullptr;
    Clear();
}

TXMLNode& TXMLNodes::Items(int i) const
{
    if (i < 0 || i >= Count())
        indexError(i);
    return *items_[static_cast<std::size_t>(i)];
}

int TXMLNodes::Add(std::unique_ptr<TXMLNode>&& node)
{
    if (items_.empty())
        items_.reserve(4); // skips the first growth steps most lists go through
    node->ParentList = this;
    items_.push_back(std::move(node));
    return Count() - 1;
}

void TXMLNodes::Delete(int i)
{
    if (i >= 0 && i < Count())
        items_.erase(items_.begin() + i);
}

void TXMLNodes::Clear()
{
    while (!items_.empty())
        items_.pop_back();
}

// ---- TXMLNode

TXMLNode::TXMLNode(TXMLNodeKind kind) : kind_(kind)
{
    if (kind == TXMLNodeKind::xnElement)
        lists_ = std::make_unique<ElementLists>(this);
}

TXMLNode* TXMLNode::Child(int i) const
{
    if (i < 0 || i >= ChildCount())
        return nullptr;
    return &lists_->children.Items(i);
}

TXMLNode& TXMLNode::AddChild(TXMLNodeKind kind)
{
    if (!lists_)
        throw std::logic_error("Only an element node can hold child nodes.");
    auto node = std::make_unique<TXMLNode>(kind);
    TXMLNode& ref = *node;
    lists_->children.Add(std::move(node));
    return ref;
}

void TXMLNode::SetName(std::string_view text)
{
    if (text == Name)
        return;
    switch (kind_) {
    case TXMLNodeKind::xnProcessingInstruction:
        if (!IsValidName(text) || equalsIgnoringAsciiCase(text, "xml"))
            RaiseXML(TXMLMessage::spitargetwrong);
        break;
    case TXMLNodeKind::xnCData:
        if (text.find("]]>") != std::string_view::npos)
            RaiseXML(TXMLMessage::scdatawrong);
        break;
    case TXMLNodeKind::xnComment:
        if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-'))
            RaiseXML(TXMLMessage::scommentwrong);
        break;
    default:
        break;
    }
    Name.assign(text);
}

void TXMLNode::SetValue(std::string_view text)
{
    if (text == Value)
        return;
    switch (kind_) {
    case TXMLNodeKind::xnProcessingInstruction:
        Value = text;
        break;
    case TXMLNodeKind::xnText: {
        const std::string_view trimmed = TrimXMLText(text);
        if (trimmed.find('&') == std::string_view::npos) {
            // Nothing to decode: both texts are the trimmed run (the common case).
            Value.assign(trimmed);
            Name.assign(trimmed);
            break;
        }
        const std::string decoded = DecodeXMLReferences(trimmed);
        Value.assign(trimmed);
        Name.assign(TrimXMLText(decoded));
        break;
    }
    default:
        break;
    }
}

// ---- TXMLDeclaration

void TXMLDeclaration::SetVersion(const std::string& text)
{
    if (text == Version)
        return;
    if (text != "1.0")
        RaiseXML(TXMLMessage::sdeclverunknown);
    Version = text;
}

namespace {
bool isEncodingName(std::string_view s)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (s.empty() || !letter(s[0]))
        return false;
    for (char c : s.substr(1))
        if (!letter(c) && !isDecDigit(c) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}
} // namespace

void TXMLDeclaration::SetEncoding(const std::string& text)
{
    if (text == Encoding)
        return;
    if (Version != "1.0")
        Version = "1.0";
    if (!isEncodingName(text))
        RaiseXML(TXMLMessage::sdeclencwrong);
    Encoding = text;
}

void TXMLDeclaration::SetStandalone(const std::string& text)
{
    if (text == Standalone)
        return;
    if (Version != "1.0")
        Version = "1.0";
    if (text != "yes" && text != "no")
        RaiseXML(TXMLMessage::sdeclsdwrong);
    Standalone = text;
}

void TXMLDeclaration::Clear()
{
    Version.clear();
    Encoding.clear();
    Standalone.clear();
}

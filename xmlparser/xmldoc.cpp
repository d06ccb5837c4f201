#include "xmldoc.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

inline bool isBlank(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

bool equalsXmlIgnoringCase(std::string_view s)
{
    return s.size() == 3 && (s[0] | 0x20) == 'x' && (s[1] | 0x20) == 'm' && (s[2] | 0x20) == 'l';
}

std::string describeErrno(int err) { return std::strerror(err); }

// Reads the whole file; the reason of a failure goes into the message with the name.
std::string readWholeFile(const std::string& fileName)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"), &std::fclose);
    if (!file)
        throw EXMLFileError("Cannot open file \"" + fileName + "\": " + describeErrno(errno));
    std::string text;
    // Only a regular file's size is worth trusting: seeking to the end of a directory
    // reports a huge size on some file systems, and reserving that would fail as if the
    // machine were out of memory instead of naming the real reason below.
    std::error_code ec;
    if (std::filesystem::is_regular_file(fileName, ec)) {
        const auto size = std::filesystem::file_size(fileName, ec);
        if (!ec)
            text.reserve(static_cast<std::size_t>(size));
    }
    char buffer[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, n);
        if (n < sizeof buffer) {
            if (std::ferror(file.get()))
                throw EXMLFileError("Cannot read file \"" + fileName + "\": " + describeErrno(errno));
            break;
        }
    }
    return text;
}

} // namespace

// One parse over the document's text. The cursor never passes `end_`, which is the end of
// the text or its first NUL byte.
class TXMLDoc::Parser {
public:
    Parser(TXMLDoc& doc, const char* begin, const char* end) : doc_(doc), p_(begin), end_(end) {}

    void run()
    {
        doc_.line_ = 1;
        p_ = static_cast<const char*>(std::memchr(p_, '<', static_cast<std::size_t>(end_ - p_)));
        if (!p_)
            p_ = end_;
        parseDeclaration();
        skipBlanks();
        bool rootSeen = false;
        while (p_ < end_) {
            if (at("<!DOCTYPE") && end_ - p_ > 9 && isBlank(static_cast<unsigned char>(p_[9])))
                doc_.Fail(sdtdnothandled);
            else if (at("<?"))
                parseProcessingInstruction(nullptr);
            else if (at("<!--"))
                parseComment(nullptr);
            else if (*p_ == '<' && !rootSeen) {
                rootSeen = true;
                parseElement(nullptr);
            } else
                doc_.Fail(XMLMessageText(TXMLMessage::smainempty));
            skipBlanks();
        }
        if (!rootSeen)
            doc_.Fail(XMLMessageText(TXMLMessage::smainempty));
    }

private:
    // ---- scanning primitives

    bool at(std::string_view s) const
    {
        return static_cast<std::size_t>(end_ - p_) >= s.size() && std::memcmp(p_, s.data(), s.size()) == 0;
    }

    void skipBlanks()
    {
        while (p_ < end_ && isBlank(static_cast<unsigned char>(*p_))) {
            if (*p_ == '\n')
                ++doc_.line_;
            ++p_;
        }
    }

    // Moves the cursor to `to`, counting the line feeds passed.
    void advanceCounting(const char* to)
    {
        doc_.line_ += static_cast<std::int32_t>(std::count(p_, to, '\n'));
        p_ = to;
    }

    // First place from the cursor where `s` begins, or the end of the text.
    const char* find(std::string_view s) const
    {
        const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
        const std::size_t at = rest.find(s);
        return at == std::string_view::npos ? end_ : p_ + at;
    }

    const char* findByte(char c) const
    {
        const void* q = std::memchr(p_, c, static_cast<std::size_t>(end_ - p_));
        return q ? static_cast<const char*>(q) : end_;
    }

    // Empty when no name can start here; the cursor then stays put.
    std::string_view readName()
    {
        const char* start = p_;
        if (p_ < end_ && NameStartChars(static_cast<unsigned char>(*p_))) {
            ++p_;
            while (p_ < end_ && NameChars(static_cast<unsigned char>(*p_)))
                ++p_;
        }
        return {start, static_cast<std::size_t>(p_ - start)};
    }

    bool equalSign()
    {
        skipBlanks();
        if (p_ >= end_ || *p_ != '=')
            return false;
        ++p_;
        skipBlanks();
        return true;
    }

    char openingQuote()
    {
        if (p_ < end_ && (*p_ == '"' || *p_ == '\''))
            return *p_++;
        return 0;
    }

    TXMLNode& createNode(TXMLNode* parent, TXMLNodeKind kind)
    {
        if (parent)
            return parent->AddChild(kind);
        auto node = std::make_unique<TXMLNode>(kind);
        TXMLNode& ref = *node;
        doc_.nodes_.Add(std::move(node));
        return ref;
    }

    // ---- constructs

    // A declaration value (encoding or standalone): its bytes up to the closing quote,
    // with their line feeds uncounted.
    template <typename Setter>
    void declarationItem(std::string_view item, Setter set)
    {
        if (!at(item))
            return;
        p_ += item.size();
        if (!equalSign())
            doc_.Fail(XMLMessageText(TXMLMessage::sattrequal));
        const char quote = openingQuote();
        if (!quote)
            doc_.Fail(XMLMessageText(TXMLMessage::sattrquote));
        const char* close = findByte(quote);
        if (close == end_)
            doc_.Fail(XMLMessageText(TXMLMessage::sattrquote));
        setDeclaration(set, std::string(p_, close));
        p_ = close + 1;
        skipBlanks();
    }

    template <typename Setter>
    void setDeclaration(Setter set, const std::string& value)
    {
        try {
            (doc_.declaration_.*set)(value);
        } catch (const EXMLException& e) {
            doc_.Fail(e.what());
        }
    }

    void parseDeclaration()
    {
        if (!(at("<?xml") && end_ - p_ > 5 && isBlank(static_cast<unsigned char>(p_[5]))))
            return;
        p_ += 6; // the one blank after "<?xml" passes uncounted
        if (!at("version"))
            doc_.Fail(XMLMessageText(TXMLMessage::sdeclwrong));
        p_ += 7;
        if (!equalSign())
            doc_.Fail(XMLMessageText(TXMLMessage::sattrequal));
        const char quote = openingQuote();
        if (!quote)
            doc_.Fail(XMLMessageText(TXMLMessage::sattrquote));
        const std::size_t n = std::min<std::size_t>(3, static_cast<std::size_t>(end_ - p_));
        setDeclaration(&TXMLDeclaration::SetVersion, std::string(p_, n));
        p_ += n;
        if (p_ >= end_ || *p_ != quote)
            doc_.Fail(XMLMessageText(TXMLMessage::sattrquote));
        ++p_;
        skipBlanks();
        declarationItem("encoding", &TXMLDeclaration::SetEncoding);
        declarationItem("standalone", &TXMLDeclaration::SetStandalone);
        skipBlanks();
        if (!at("?>"))
            doc_.FailFmt(TXMLMessage::smissingendtag, {"<?xml", "?>"});
        p_ += 2;
    }

    void parseElement(TXMLNode* parent)
    {
        if (++depth_ > XMLMaxDepth)
            doc_.Fail(XMLDepthMessage());
        ++p_;
        const std::string_view name = readName();
        if (name.empty())
            doc_.Fail(XMLMessageText(TXMLMessage::swrongname));
        TXMLNode& node = createNode(parent, TXMLNodeKind::xnElement);
        node.Name.assign(name);
        parseAttributes(node);
        if (at("/>")) {
            p_ += 2;
            --depth_;
            return;
        }
        if (p_ >= end_ || *p_ != '>')
            doc_.FailFmt(TXMLMessage::smissingendtag, {"<", ">"});
        ++p_;

        const std::string_view n = node.Name;
        while (p_ < end_) {
            if (at("</") && at2(n)) {
                const char* q = p_ + 2 + n.size();
                while (q < end_ && isBlank(static_cast<unsigned char>(*q)))
                    ++q;
                if (q < end_ && *q == '>') {
                    p_ += 2 + n.size();
                    skipBlanks();
                    ++p_;
                    --depth_;
                    return;
                }
                // "</" and the name, but not a complete end tag of this element.
                if (q >= end_)
                    failOpenElement(n);
                doc_.Fail(XMLMessageText(TXMLMessage::swrongname));
            } else if (at("<?"))
                parseProcessingInstruction(&node);
            else if (at("<!--"))
                parseComment(&node);
            else if (at("<![CDATA["))
                parseCData(&node);
            else if (*p_ == '<')
                parseElement(&node);
            else
                parseText(node);
        }
        failOpenElement(n);
    }

    // The name right after a "</" at the cursor.
    bool at2(std::string_view name) const
    {
        return static_cast<std::size_t>(end_ - p_) >= name.size() + 2 && std::memcmp(p_ + 2, name.data(), name.size()) == 0;
    }

    [[noreturn]] void failOpenElement(std::string_view name)
    {
        const std::string open = "<" + std::string(name) + ">";
        const std::string close = "</" + std::string(name) + ">";
        doc_.FailFmt(TXMLMessage::smissingendtag, {open, close});
    }

    void parseAttributes(TXMLNode& node)
    {
        for (;;) {
            skipBlanks();
            const std::string_view name = readName();
            if (name.empty())
                return;
            if (!equalSign())
                doc_.Fail(XMLMessageText(TXMLMessage::sattrequal));
            const char quote = openingQuote();
            if (!quote)
                doc_.Fail(XMLMessageText(TXMLMessage::sattrquote));
            const char* close = findByte(quote);
            const char* valueStart = p_;
            advanceCounting(close);
            if (close == end_)
                doc_.Fail(XMLMessageText(TXMLMessage::sattrquote));
            auto attribute = std::make_unique<TXMLAttribute>(std::string(name), std::string(valueStart, close));
            try {
                node.Attributes()->Add(std::move(attribute));
            } catch (const EXMLException& e) {
                doc_.Fail(e.what());
            }
            ++p_;
        }
    }

    void parseText(TXMLNode& parent)
    {
        const char* runEnd = findByte('<');
        const std::string_view run(p_, static_cast<std::size_t>(runEnd - p_));
        if (!TrimXMLText(run).empty()) {
            TXMLNode& node = parent.AddChild(TXMLNodeKind::xnText);
            try {
                node.SetValue(run);
            } catch (const std::exception& e) {
                doc_.Fail(e.what());
            }
        }
        advanceCounting(runEnd);
    }

    void parseComment(TXMLNode* parent)
    {
        p_ += 4;
        const char* close = find("-->");
        const char* start = p_;
        advanceCounting(close);
        if (close == end_)
            doc_.FailFmt(TXMLMessage::smissingendtag, {"<!--", "-->"});
        TXMLNode& node = createNode(parent, TXMLNodeKind::xnComment);
        try {
            node.SetName(std::string_view(start, static_cast<std::size_t>(close - start)));
        } catch (const EXMLException& e) {
            doc_.Fail(e.what());
        }
        p_ = close + 3;
    }

    void parseCData(TXMLNode* parent)
    {
        p_ += 9;
        const char* close = find("]]>");
        const char* start = p_;
        advanceCounting(close);
        if (close == end_)
            doc_.FailFmt(TXMLMessage::smissingendtag, {"<![CDATA[", "]]>"});
        createNode(parent, TXMLNodeKind::xnCData).Name.assign(start, close);
        p_ = close + 3;
    }

    void parseProcessingInstruction(TXMLNode* parent)
    {
        p_ += 2;
        const std::string_view target = readName();
        if (target.empty())
            doc_.Fail(XMLMessageText(TXMLMessage::spitargetmissing));
        if (target == "xml")
            doc_.Fail(XMLMessageText(TXMLMessage::sdeclpos));
        if (equalsXmlIgnoringCase(target))
            doc_.Fail(XMLMessageText(TXMLMessage::spitargetxml));
        skipBlanks();
        const char* close = find("?>");
        const char* start = p_;
        advanceCounting(close);
        if (close == end_)
            doc_.FailFmt(TXMLMessage::smissingendtag, {"<?", "?>"});
        TXMLNode& node = createNode(parent, TXMLNodeKind::xnProcessingInstruction);
        node.Name.assign(target);
        node.Value.assign(start, close);
        p_ = close + 2;
    }

    TXMLDoc& doc_;
    const char* p_;
    const char* end_;
    int depth_ = 0;
};

TXMLDoc::TXMLDoc() : nodes_(nullptr) {}

TXMLDoc::~TXMLDoc() { Clear(); }

void TXMLDoc::Clear()
{
    nodes_.Clear();
    declaration_.Clear();
    text_.clear();
    text_.shrink_to_fit();
}

void TXMLDoc::Fail(std::string_view message)
{
    std::string text(message); // the message may point into what Clear frees
    Clear();
    throw EXMLException(text);
}

void TXMLDoc::FailFmt(TXMLMessage format, std::initializer_list<std::string_view> args)
{
    Fail(XMLFormat(format, args));
}

void TXMLDoc::LoadFromFile(const std::string& fileName)
{
    Clear();
    fileName_ = fileName;
    if (fileName.empty())
        return;
    text_ = readWholeFile(fileName);
    Parse();
}

void TXMLDoc::LoadFromText(std::string text)
{
    Clear();
    text_ = std::move(text);
    Parse();
}

void TXMLDoc::Parse()
{
    const char* begin = text_.data();
    const char* nul = static_cast<const char*>(std::memchr(begin, '\0', text_.size()));
    const char* end = nul ? nul : begin + text_.size();
    try {
        if (begin != end)
            Parser(*this, begin, end).run();
    } catch (const EXMLException&) {
        throw;
    } catch (...) {
        // Out of memory or the like: still never leave a partial tree behind.
        Clear();
        throw;
    }
    text_.clear();
    text_.shrink_to_fit();
}

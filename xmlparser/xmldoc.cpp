#include "xmldoc.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xmlscan.h"
#include "xmltext.h"

namespace {

using xmlscan::is;
using xmlscan::kBlank;
using xmlscan::kName;
using xmlscan::kNameStart;
using xmlscan::kSpace;

bool equalsXmlIgnoringCase(std::string_view s)
{
    return s.size() == 3 && (s[0] | 0x20) == 'x' && (s[1] | 0x20) == 'm' && (s[2] | 0x20) == 'l';
}

std::string describeErrno(int err) { return std::strerror(err); }

// Reads the whole file straight into the storage's text buffer and answers its size; the
// reason of a failure goes into the message with the name. A regular file, a pipe (a shell's
// `<(...)`) and a folder (for its own reason) are read; a device is refused, since one never
// ends (/dev/zero) or waits for a person (a terminal). The file is opened without waiting, so
// that a named pipe nobody writes to reads as empty instead of blocking the caller for ever.
std::size_t readWholeFile(const std::string& fileName, TXMLStorage& storage)
{
    const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw EXMLFileError("Cannot open file \"" + fileName + "\": " + describeErrno(errno));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(descriptor, "rb"), &std::fclose);
    if (!file) {
        const int err = errno;
        ::close(descriptor);
        throw EXMLFileError("Cannot open file \"" + fileName + "\": " + describeErrno(err));
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        throw EXMLFileError("Cannot open file \"" + fileName + "\": " + describeErrno(errno));
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISSOCK(status.st_mode))
        throw EXMLFileError("Cannot open file \"" + fileName + "\": not a regular file");
    // From here reads wait for a pipe's writer as usual.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // Only a regular file's size is worth trusting: seeking to the end of a directory
    // reports a huge size on some file systems, and reserving that would fail as if the
    // machine were out of memory instead of naming the real reason below. One byte more
    // than the size lets the one read that fills the buffer also meet the end of the file.
    std::size_t capacity = std::size_t{1} << 16;
    if (S_ISREG(status.st_mode))
        capacity = static_cast<std::size_t>(status.st_size) + 1;
    char* text = storage.NewText(capacity);
    std::size_t used = 0;
    for (;;) {
        used += std::fread(text + used, 1, capacity - used, file.get());
        if (used < capacity) {
            if (std::ferror(file.get()))
                throw EXMLFileError("Cannot read file \"" + fileName + "\": " + describeErrno(errno));
            break;
        }
        capacity *= 2; // a file that grew since its size was taken, or one of no known size
        text = storage.GrowText(used, capacity);
    }
    storage.EndText(used);
    return used;
}

// From this many attributes on, repeated names are found with a set of the names, as the
// lists of the tree do (see repeated()).
constexpr std::size_t kIndexFrom = TXMLStorage::kNameIndexFrom;

} // namespace

// One parse over the document's text, which ends at its first NUL byte (the storage puts
// one after the file's bytes): every scan stops there, so the cursor never passes it.
// Elements are read in a loop over a stack of open elements, not by recursion. The nodes
// of every open level wait on one stack and become their element's list, of exactly their
// number, when the element closes.
class TXMLDoc::Parser {
public:
    Parser(TXMLDoc& doc, const char* text) : doc_(doc), storage_(doc.storage_), p_(text)
    {
        nodes_.reserve(64);
        open_.reserve(16);
        attributes_.reserve(16);
    }

    void run()
    {
        try {
            parse();
        } catch (const EXMLException&) {
            throw;
        } catch (...) {
            doc_.line_ = line_;
            throw;
        }
    }

private:
    struct Open {
        TXMLNode* element;
        std::size_t firstChild; // where its nodes begin on the stack
        TXMLNodes* outer;       // the list the element itself is in
    };

    // The table of attribute name keys; see repeated().
    struct KeySlot {
        std::uint32_t stamp; // of the element the slot was filled for
        std::uint32_t key;
        std::uint32_t index; // in attributes_
    };
    static constexpr std::size_t kFewNames = 4; // compared one by one
    static constexpr int kKeyBits = 7;
    static constexpr std::size_t kKeySlots = std::size_t{1} << kKeyBits; // twice kIndexFrom

    void parse()
    {
        doc_.line_ = 1;
        p_ = xmlscan::until(p_, '<'); // what stands before it is ignored, its line feeds uncounted
        parseDeclaration();
        skipBlanks();
        bool rootSeen = false;
        while (*p_) {
            if (at("<!DOCTYPE") && is(p_[9], kBlank))
                fail(sdtdnothandled);
            else if (at("<?"))
                parseProcessingInstruction();
            else if (at("<!--"))
                parseComment();
            else if (*p_ == '<' && !rootSeen) {
                rootSeen = true;
                parseElement();
            } else
                fail(TXMLMessage::smainempty);
            skipBlanks();
        }
        if (!rootSeen)
            fail(TXMLMessage::smainempty);
        TXMLBuilder::SetItems(storage_.TopLevel(), storage_, nodes_.data(), nodes_.size());
        doc_.line_ = line_;
    }

    // ---- failing: the document is emptied, Line holds the line reached

    [[noreturn]] void fail(std::string_view message)
    {
        doc_.line_ = line_;
        doc_.Fail(message);
    }
    [[noreturn]] void fail(TXMLMessage id) { fail(XMLMessageText(id)); }
    [[noreturn]] void failFmt(TXMLMessage id, std::initializer_list<std::string_view> args)
    {
        doc_.line_ = line_;
        doc_.FailFmt(id, args);
    }

    // ---- scanning primitives; none reads past the end, as the end is a NUL that none of
    // them takes for part of what it looks for

    template <std::size_t N>
    bool at(const char (&s)[N]) const
    {
        return std::memcmp(p_, s, N - 1) == 0;
    }

    // The scans work on locals, which byte loads cannot alias, and store the cursor once.
    void skipBlanks()
    {
        const char* p = p_;
        std::int32_t feeds = 0;
        while (is(*p, kBlank)) {
            feeds += *p == '\n';
            ++p;
        }
        p_ = p;
        line_ += feeds;
    }

    // Empty when no name can start here; the cursor then stays put.
    std::string_view readName()
    {
        const char* start = p_;
        const char* p = start;
        if (is(*p, kNameStart)) {
            ++p;
            while (is(*p, kName))
                ++p;
        }
        p_ = p;
        return {start, static_cast<std::size_t>(p - start)};
    }

    bool equalSign()
    {
        skipBlanks();
        if (*p_ != '=')
            return false;
        ++p_;
        skipBlanks();
        return true;
    }

    char openingQuote()
    {
        if (*p_ == '"' || *p_ == '\'')
            return *p_++;
        return 0;
    }

    // Whether the text at q begins with `name`, a name read from the text (so it holds no
    // NUL and bytes follow it): compared 16 bytes at a time, so that no comparison reads
    // more than the padding past the NUL that ends the text; a name of up to 8 bytes as one
    // word.
    static bool startsWith(const char* q, std::string_view name)
    {
        const char* n = name.data();
        std::size_t left = name.size();
        if (std::endian::native == std::endian::little && left <= 8) {
            std::uint64_t a, b;
            std::memcpy(&a, q, 8);
            std::memcpy(&b, n, 8);
            const std::uint64_t used = left == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * left)) - 1;
            return ((a ^ b) & used) == 0;
        }
        for (; left > 16; q += 16, n += 16, left -= 16)
            if (std::memcmp(q, n, 16) != 0)
                return false;
        return std::memcmp(q, n, left) == 0;
    }

    // The first place from `q` where `close` begins, its line feeds counted; the NUL at the
    // end when there is none.
    template <std::size_t N>
    const char* findCounting(const char* q, const char (&close)[N])
    {
        for (;; ++q) {
            q = xmlscan::untilCounting(q, close[0], line_);
            if (!*q || std::memcmp(q, close, N - 1) == 0)
                return q;
        }
    }

    template <TXMLNodeKind Kind>
    TXMLNode& newNode(std::int32_t line)
    {
        TXMLNode* node = storage_.NewNodeOf<Kind>(line);
        TXMLBuilder::SetParentList(*node, parentList_);
        nodes_.push_back(node);
        return *node;
    }

    // ---- the XML declaration

    void parseDeclaration()
    {
        if (!(at("<?xml") && is(p_[5], kBlank)))
            return;
        p_ += 6; // the one blank after "<?xml" passes uncounted
        if (!at("version"))
            fail(TXMLMessage::sdeclwrong);
        p_ += 7;
        if (!equalSign())
            fail(TXMLMessage::sattrequal);
        const char quote = openingQuote();
        if (!quote)
            fail(TXMLMessage::sattrquote);
        std::size_t n = 0;
        while (n < 3 && p_[n])
            ++n;
        setDeclaration(&TXMLDeclaration::SetVersion, {p_, n});
        p_ += n; // uncounted, as the value is
        if (*p_ != quote)
            fail(TXMLMessage::sattrquote);
        ++p_;
        skipBlanks();
        declarationItem("encoding", &TXMLDeclaration::SetEncoding);
        declarationItem("standalone", &TXMLDeclaration::SetStandalone);
        skipBlanks();
        if (!at("?>"))
            failFmt(TXMLMessage::smissingendtag, {"<?xml", "?>"});
        p_ += 2;
    }

    using Setter = void (TXMLDeclaration::*)(std::string_view);

    // An encoding or standalone value: its bytes up to the closing quote, with their line
    // feeds uncounted.
    template <std::size_t N>
    void declarationItem(const char (&item)[N], Setter set)
    {
        if (!at(item))
            return;
        p_ += N - 1;
        if (!equalSign())
            fail(TXMLMessage::sattrequal);
        const char quote = openingQuote();
        if (!quote)
            fail(TXMLMessage::sattrquote);
        const char* close = xmlscan::until(p_, quote);
        if (!*close)
            fail(TXMLMessage::sattrquote);
        setDeclaration(set, {p_, static_cast<std::size_t>(close - p_)});
        p_ = close + 1;
        skipBlanks();
    }

    void setDeclaration(Setter set, std::string_view value)
    {
        try {
            (doc_.declaration_.*set)(value);
        } catch (const EXMLException& e) {
            fail(e.what());
        }
    }

    // ---- elements

    void parseElement()
    {
        do
            startTag();
        while (!open_.empty() && content());
    }

    // The start tag at the cursor; unless it ends in "/>", its element is open afterwards.
    void startTag()
    {
        if (open_.size() >= static_cast<std::size_t>(XMLMaxDepth))
            fail(XMLDepthMessage());
        const std::int32_t line = line_;
        ++p_;
        const std::string_view name = readName();
        if (name.empty())
            fail(TXMLMessage::swrongname);
        TXMLNode& element = newNode<TXMLNodeKind::xnElement>(line);
        TXMLBuilder::SetName(element, name.data(), name.size());
        if (is(*p_, kBlank)) // what ends the name can begin no other: attributes need a blank first
            parseAttributes(element);
        if (p_[0] == '/' && p_[1] == '>') {
            p_ += 2;
            return;
        }
        if (*p_ != '>')
            failFmt(TXMLMessage::smissingendtag, {"<", ">"});
        ++p_;
        open_.push_back({&element, nodes_.size(), parentList_});
        parentList_ = &TXMLBuilder::Children(element);
    }

    // The content of the innermost open element, up to the next start tag (true), or up to
    // the end tag that closes the outermost (false). Anything "<" begins that is no end
    // tag of the open element, no instruction, comment or CDATA section is taken for a
    // start tag, and fails there unless it is one.
    bool content()
    {
        for (;;) {
            if (*p_ != '<') {
                if (!*p_)
                    failOpenElement();
                // Most runs between markup are blanks, which make no node: passed over here.
                const std::int32_t runLine = line_;
                const char* s = xmlscan::pastSpaceCounting(p_, line_);
                if (*s == '<' || !*s)
                    p_ = s;
                else
                    parseText(s, runLine);
            } else if (p_[1] == '/') {
                if (!endTag())
                    return true;
                if (open_.empty())
                    return false;
            } else if (p_[1] == '?')
                parseProcessingInstruction();
            else if (at("<!--"))
                parseComment();
            else if (at("<![CDATA["))
                parseCData();
            else
                return true;
        }
    }

    // At "</": false unless the open element's name follows. Then blanks (looked over
    // without counting) and ">" close it; anything else fails.
    bool endTag()
    {
        TXMLNode& element = *open_.back().element;
        const std::string_view name = element.Name();
        const char* q = p_ + 2;
        if (!startsWith(q, name))
            return false;
        q += name.size();
        const char* r = q;
        while (is(*r, kBlank))
            ++r;
        if (*r == '>') {
            p_ = q;
            skipBlanks();
            ++p_;
            closeElement();
            return true;
        }
        if (!*r)
            failOpenElement();
        fail(TXMLMessage::swrongname);
    }

    void closeElement()
    {
        const Open open = open_.back();
        open_.pop_back();
        TXMLBuilder::SetItems(TXMLBuilder::Children(*open.element), storage_, nodes_.data() + open.firstChild,
                              nodes_.size() - open.firstChild);
        nodes_.resize(open.firstChild);
        parentList_ = open.outer;
    }

    [[noreturn]] void failOpenElement()
    {
        const std::string name(open_.back().element->Name());
        failFmt(TXMLMessage::smissingendtag, {"<" + name + ">", "</" + name + ">"});
    }

    void parseAttributes(TXMLNode& element)
    {
        attributes_.clear();
        if (++stamp_ == 0) { // wrapped, after four billion elements: no old slot may pass for new
            keyTable_.fill({});
            stamp_ = 1;
        }
        for (;;) {
            skipBlanks();
            const std::string_view name = readName();
            if (name.empty())
                break;
            if (!equalSign())
                fail(TXMLMessage::sattrequal);
            const char quote = openingQuote();
            if (!quote)
                fail(TXMLMessage::sattrquote);
            const char* value = p_;
            p_ = xmlscan::untilCounting(p_, quote, line_);
            if (!*p_)
                fail(TXMLMessage::sattrquote);
            if (repeated(name))
                fail(XMLFormat(TXMLMessage::sattrdouble, {name}));
            attributes_.push_back(
                TXMLBuilder::NewAttribute(storage_, name, {value, static_cast<std::size_t>(p_ - value)}));
            ++p_;
        }
        if (!attributes_.empty())
            TXMLBuilder::SetItems(TXMLBuilder::Attributes(element), storage_, attributes_.data(), attributes_.size());
    }

    // Whether the element read so far has an attribute of this name. The first few names
    // are compared one by one; up to a few dozen, a small open-addressing table of their
    // keys (size and three bytes), stamped per element so that it never needs clearing,
    // picks the few worth comparing; past that, a set of the names keeps the test linear.
    bool repeated(std::string_view name)
    {
        if (attributes_.size() >= kFewNames) [[unlikely]]
            return repeatedAmongMany(name);
        for (const TXMLAttribute* a : attributes_) {
            const std::string_view other = a->Name();
            if (other.size() == name.size() && other[0] == name[0] && other == name)
                return true;
        }
        return false;
    }

    [[gnu::noinline]] bool repeatedAmongMany(std::string_view name)
    {
        const std::size_t count = attributes_.size();
        if (count == kFewNames) { // from here on the table: it gets the names so far first
            if (!tableReady_) { // filled with stamps on first use only, as most texts never need it
                keyTable_.fill({});
                tableReady_ = true;
            }
            for (std::size_t i = 0; i < count; ++i)
                keySlot(attributes_[i]->Name()) = {stamp_, keyOf(attributes_[i]->Name()), static_cast<std::uint32_t>(i)};
        }
        if (count < kIndexFrom) {
            const std::uint32_t key = keyOf(name);
            std::size_t slot = (key * 0x9E3779B1u) >> (32 - kKeyBits);
            for (; keyTable_[slot].stamp == stamp_; slot = (slot + 1) & (kKeySlots - 1)) {
                const KeySlot& k = keyTable_[slot];
                if (k.key == key && attributes_[k.index]->Name() == name)
                    return true;
            }
            keyTable_[slot] = {stamp_, key, static_cast<std::uint32_t>(count)};
            return false;
        }
        if (count == kIndexFrom) {
            names_.clear();
            for (const TXMLAttribute* a : attributes_)
                names_.insert(a->Name());
        }
        return !names_.insert(name).second;
    }

    static std::uint32_t keyOf(std::string_view name)
    {
        return static_cast<std::uint32_t>(name.size()) << 24 ^
               static_cast<std::uint32_t>(static_cast<unsigned char>(name.back())) << 16 ^
               static_cast<std::uint32_t>(static_cast<unsigned char>(name[name.size() / 2])) << 8 ^
               static_cast<unsigned char>(name.front());
    }

    // The free slot of the table for this name, among those the element has filled.
    KeySlot& keySlot(std::string_view name)
    {
        std::size_t slot = (keyOf(name) * 0x9E3779B1u) >> (32 - kKeyBits);
        while (keyTable_[slot].stamp == stamp_)
            slot = (slot + 1) & (kKeySlots - 1);
        return keyTable_[slot];
    }

    // ---- character data, comments, CDATA sections, processing instructions

    // A run up to the next "<" that is not all blanks and control bytes (content() passes
    // those over): a text node of it trimmed, its Value the run as written, its Name the run
    // decoded. `s` is the run's first byte past its leading blanks and control bytes,
    // `runLine` the line where the run began.
    void parseText(const char* s, std::int32_t runLine)
    {
        const std::int32_t line = line_;
        bool amp = false;
        const char* runEnd = xmlscan::textEndCounting(s, line_, amp);
        const char* e = runEnd;
        while (is(e[-1], kSpace)) // stops at s, which is no space
            --e;
        const std::size_t size = static_cast<std::size_t>(e - s);
        TXMLNode& node = newNode<TXMLNodeKind::xnText>(line);
        TXMLBuilder::SetValue(node, s, size);
        if (amp) // the bytes trimmed off are 1 to 32: the "&" is the text's
            decodeText(node, {s, size}, runLine);
        else
            TXMLBuilder::SetName(node, s, size);
        p_ = runEnd;
    }

    // A refused reference fails with the line where its run began, as nothing of the run
    // counts as passed; so does any other failure of the decoding, out of memory included,
    // which fails as a fault of the text.
    void decodeText(TXMLNode& node, std::string_view text, std::int32_t runLine)
    {
        try {
            char* decoded = storage_.AllocateText(text.size());
            const std::size_t size = DecodeXMLReferencesInto(text, decoded);
            storage_.Shorten(decoded, text.size(), size);
            const std::string_view name = TrimXMLText({decoded, size});
            TXMLBuilder::SetName(node, name.data(), name.size());
        } catch (const std::exception& e) {
            line_ = runLine;
            fail(e.what());
        }
    }

    // The bytes from the cursor up to `close`, on which the cursor then stands, their line
    // feeds counted; a text that ends first fails, naming `opening` and `close`.
    template <std::size_t N>
    std::string_view upTo(const char* opening, const char (&close)[N])
    {
        const char* start = p_;
        p_ = findCounting(p_, close);
        if (!*p_)
            failFmt(TXMLMessage::smissingendtag, {opening, close});
        return {start, static_cast<std::size_t>(p_ - start)};
    }

    void parseComment()
    {
        const std::int32_t line = line_;
        p_ += 4;
        const std::string_view text = upTo("<!--", "-->");
        if (!XMLCommentTextAllowed(text))
            fail(TXMLMessage::scommentwrong);
        TXMLBuilder::SetName(newNode<TXMLNodeKind::xnComment>(line), text.data(), text.size());
        p_ += 3;
    }

    void parseCData()
    {
        const std::int32_t line = line_;
        p_ += 9;
        const std::string_view text = upTo("<![CDATA[", "]]>");
        TXMLBuilder::SetName(newNode<TXMLNodeKind::xnCData>(line), text.data(), text.size());
        p_ += 3;
    }

    void parseProcessingInstruction()
    {
        const std::int32_t line = line_;
        p_ += 2;
        const std::string_view target = readName();
        if (target.empty())
            fail(TXMLMessage::spitargetmissing);
        if (target == "xml")
            fail(TXMLMessage::sdeclpos);
        if (equalsXmlIgnoringCase(target))
            fail(TXMLMessage::spitargetxml);
        skipBlanks();
        const std::string_view data = upTo("<?", "?>");
        TXMLNode& node = newNode<TXMLNodeKind::xnProcessingInstruction>(line);
        TXMLBuilder::SetName(node, target.data(), target.size());
        TXMLBuilder::SetValue(node, data.data(), data.size());
        p_ += 2;
    }

    TXMLDoc& doc_;
    TXMLStorage& storage_;
    const char* p_;
    std::int32_t line_ = 1;
    std::vector<TXMLNode*> nodes_; // the nodes of every open level, innermost last
    std::vector<Open> open_;
    TXMLNodes* parentList_ = &storage_.TopLevel();
    std::vector<TXMLAttribute*> attributes_; // of the start tag being read
    std::array<KeySlot, kKeySlots> keyTable_;
    bool tableReady_ = false;
    std::uint32_t stamp_ = 0;
    std::unordered_set<std::string_view> names_;
};

void TXMLDoc::Clear()
{
    storage_.Release();
    declaration_.Clear();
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
    try {
        storage_.PlanFor(readWholeFile(fileName, storage_));
    } catch (...) {
        Clear();
        throw;
    }
    Parse();
}

void TXMLDoc::LoadFromText(std::string_view text)
{
    Clear();
    char* buffer = storage_.NewText(text.size());
    if (!text.empty())
        std::memcpy(buffer, text.data(), text.size());
    storage_.EndText(text.size());
    storage_.PlanFor(text.size());
    Parse();
}

void TXMLDoc::Parse()
{
    const char* text = storage_.Text();
    if (!*text) { // no bytes, or a NUL first: nothing to read, nothing to keep
        storage_.Release();
        return;
    }
    try {
        Parser(*this, text).run();
    } catch (const EXMLException&) {
        throw; // Fail has emptied the document already
    } catch (...) {
        // Out of memory or the like: still never leave a partial tree behind.
        Clear();
        throw;
    }
}

TXMLNode* TXMLDoc::CreateNode(TXMLNodeKind kind) { return storage_.NewNode(kind, 0); }

TXMLAttribute* TXMLDoc::CreateAttribute(std::string_view name, std::string_view value)
{
    const char* n = storage_.CopyText(name);
    const char* v = storage_.CopyText(value);
    TXMLAttribute* attribute = TXMLBuilder::NewAttribute(storage_, {n, name.size()}, {v, value.size()});
    storage_.AddFreeAttribute(attribute);
    return attribute;
}

// The document's load: the file read whole, and the one forward pass that builds the tree.

#include "xmldoc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xmlrepeat.h"
#include "xmlscan.h"
#include "xmlstorage.h"
#include "xmltext.h"

namespace {

using xmlscan::is;
using xmlscan::kBlank;
using xmlscan::kName;
using xmlscan::kNameStart;
using xmlscan::kSpace;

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
    const auto tooLarge = [&] {
        return EXMLFileTooLarge("File \"" + fileName + "\" is larger than the reader takes (" +
                             std::to_string(TXMLDoc::MaxFileBytes >> 20) + " MB)");
    };
    std::size_t capacity = std::size_t{1} << 16;
    if (S_ISREG(status.st_mode)) {
        if (static_cast<std::uintmax_t>(status.st_size) > TXMLDoc::MaxFileBytes)
            throw tooLarge();
        capacity = static_cast<std::size_t>(status.st_size) + 1;
    }
    char* text = storage.NewText(capacity);
    std::size_t used = 0;
    for (;;) {
        used += std::fread(text + used, 1, capacity - used, file.get());
        if (used < capacity) {
            if (std::ferror(file.get()))
                throw EXMLFileError("Cannot read file \"" + fileName + "\": " + describeErrno(errno));
            break;
        }
        if (used > TXMLDoc::MaxFileBytes)
            throw tooLarge();
        // A file that grew since its size was taken, or one of no known size; one byte past the
        // largest file is enough to tell that it is larger.
        capacity = std::min(capacity * 2, TXMLDoc::MaxFileBytes + 1);
        text = storage.GrowText(used, capacity);
    }
    storage.EndText(used);
    return used;
}

// A stack of pointers or small records for the parser: a push is a compare and a store, a
// cut one store, and growing (twice the room, the items copied) a call out of the way.
template <typename T>
class TStack {
public:
    static_assert(std::is_trivially_copyable_v<T>);
    explicit TStack(std::size_t room) : items_(std::make_unique_for_overwrite<T[]>(room))
    {
        end_ = items_.get();
        limit_ = end_ + room;
    }

    void push(const T& item)
    {
        if (end_ == limit_) [[unlikely]]
            grow();
        *end_++ = item;
    }
    T& back() { return end_[-1]; }
    void pop() { --end_; }
    // Keeps the first `n` items.
    void cut(std::size_t n) { end_ = items_.get() + n; }
    void clear() { end_ = items_.get(); }
    T* data() { return items_.get(); }
    std::size_t size() const { return static_cast<std::size_t>(end_ - items_.get()); }
    bool empty() const { return end_ == items_.get(); }

private:
    [[gnu::noinline]] void grow()
    {
        const std::size_t used = size(), room = used * 2;
        auto grown = std::make_unique_for_overwrite<T[]>(room);
        std::memcpy(grown.get(), items_.get(), used * sizeof(T));
        items_ = std::move(grown);
        end_ = items_.get() + used;
        limit_ = items_.get() + room;
    }

    std::unique_ptr<T[]> items_;
    T* end_;
    T* limit_;
};

} // namespace

// One parse over the document's text, which ends at its first NUL byte (the storage puts
// one after the file's bytes): every scan stops there, so the cursor never passes it.
// Elements are read in a loop over a stack of open elements, not by recursion. The nodes
// of every open level wait on one stack and become their element's list, of exactly their
// number, when the element closes.
//
// A fault throws EXMLException straight away; the line reached goes back to the document
// once, however the parse ends, and the document empties itself (TXMLDoc::Parse).
class TXMLDoc::Parser {
public:
    // Room for the nodes waiting at once, which a flat file of small elements, such as a
    // board, makes about one per 32 bytes; within 32 KB, grown beyond that.
    Parser(TXMLDoc& doc, const char* text, std::size_t size)
        : doc_(doc), storage_(doc.storage()), p_(text), nodes_(std::clamp<std::size_t>(size / 32, 64, 4096)),
          open_(16), attributes_(16)
    {
    }

    void run()
    {
        struct LineBack {
            Parser& parser;
            ~LineBack() { parser.doc_.line_ = parser.line_; }
        } back{*this};
        parse();
    }

private:
    struct Open {
        TXMLNode* element;      // its ParentList is the list to go back to when it closes
        std::size_t firstChild; // where its nodes begin on the stack
    };

    void parse()
    {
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
    }

    // ---- failing: the document empties itself, Line holds the line reached

    [[noreturn, gnu::cold, gnu::noinline]] static void fail(std::string_view message)
    {
        throw EXMLException(std::string(message));
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void fail(TXMLMessage id) { fail(XMLMessageText(id)); }
    [[noreturn, gnu::cold, gnu::noinline]] static void failFmt(TXMLMessage id,
                                                              std::initializer_list<std::string_view> args)
    {
        throw EXMLException(XMLFormat(id, args));
    }
    // A fault to blame on what `opened` began at `line` and left open.
    [[noreturn, gnu::cold, gnu::noinline]] static void failOpened(TXMLMessage id,
                                                                 std::initializer_list<std::string_view> args,
                                                                 std::string_view opened, std::int32_t line)
    {
        throw EXMLException(XMLFormat(id, args), std::string(opened), line);
    }

    // ---- scanning primitives; none reads past the end, as the end is a NUL that none of
    // them takes for part of what it looks for

    template <std::size_t N>
    bool at(const char (&s)[N]) const
    {
        return std::memcmp(p_, s, N - 1) == 0;
    }

    // The scans work on locals, which byte loads cannot alias, and store the cursor once.
    [[gnu::always_inline]] void skipBlanks()
    {
        const char* p = p_;
        if (!is(*p, kBlank))
            return;
        std::int32_t feeds = 0;
        do {
            feeds += *p == '\n';
            ++p;
        } while (is(*p, kBlank));
        p_ = p;
        line_ += feeds;
    }

    // Empty when no name can start here; the cursor then stays put.
    [[gnu::always_inline]] std::string_view readName()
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

    [[gnu::always_inline]] bool equalSign()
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

    // A node of `Kind` named `name`, in the innermost open list. It is filled before it goes
    // on the stack, whose growth is a call, so that its fields are written once.
    template <TXMLNodeKind Kind>
    [[gnu::always_inline]] TXMLNode& newNode(std::int32_t line, std::string_view name)
    {
        TXMLNode* node = storage_.NewNodeOf<Kind>(line);
        TXMLBuilder::SetParentList(*node, parentList_);
        TXMLBuilder::SetName(*node, name.data(), name.size());
        nodes_.push(node);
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
        (doc_.declaration_.*set)(value); // its refusal is the parse's
    }

    // ---- elements

    // The root element and everything in it, in one loop: the content of the innermost
    // open element up to its end tag or the next start tag. Anything "<" begins that is no
    // end tag of the open element, no instruction, comment or CDATA section is taken for a
    // start tag, and fails there unless it is one.
    void parseElement()
    {
        startTag();
        while (!open_.empty()) {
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
                    startTag();
            } else if (p_[1] == '?')
                parseProcessingInstruction();
            else if (p_[1] == '!' && at("<!--"))
                parseComment();
            else if (p_[1] == '!' && at("<![CDATA["))
                parseCData();
            else
                startTag();
        }
    }

    // The start tag at the cursor; unless it ends in "/>", its element is open afterwards.
    [[gnu::always_inline]] void startTag()
    {
        if (open_.size() >= static_cast<std::size_t>(XMLMaxDepth)) [[unlikely]]
            fail(XMLDepthMessage());
        const std::int32_t line = line_;
        ++p_;
        const std::string_view name = readName();
        if (name.empty()) {
            if (*p_ == '/' && !open_.empty()) // an end tag that is not the open element's
                failWrongEndTag();
            fail(TXMLMessage::swrongname);
        }
        TXMLNode& element = newNode<TXMLNodeKind::xnElement>(line, name);
        if (is(*p_, kBlank)) // what ends the name can begin no other: attributes need a blank first
            parseAttributes(element);
        if (p_[0] == '/' && p_[1] == '>') {
            p_ += 2;
            return;
        }
        if (*p_ != '>')
            failOpened(TXMLMessage::smissingendtag, {"<", ">"}, "<" + std::string(name) + ">", line);
        ++p_;
        open_.push({&element, nodes_.size()});
        parentList_ = &TXMLBuilder::Children(element);
    }

    // At "</": false unless the open element's name follows. Then blanks and ">" close it,
    // the blanks' line feeds counted in the one pass that finds the ">"; anything else fails.
    [[gnu::always_inline]] bool endTag()
    {
        const std::string_view name = open_.back().element->Name();
        const char* q = p_ + 2;
        if (!startsWith(q, name))
            return false;
        q += name.size();
        if (*q != '>') [[unlikely]]
            q = pastEndTagBlanks(q);
        p_ = q + 1;
        closeElement();
        return true;
    }

    // The blanks before an end tag's ">", their line feeds counted; fails unless ">" follows.
    [[gnu::noinline]] const char* pastEndTagBlanks(const char* q)
    {
        std::int32_t feeds = 0;
        for (; is(*q, kBlank); ++q)
            feeds += *q == '\n';
        if (*q != '>') {
            if (!*q)
                failOpenElement();
            failWrongEndTag();
        }
        line_ += feeds;
        return q;
    }

    [[gnu::always_inline]] void closeElement()
    {
        const Open open = open_.back();
        open_.pop();
        TXMLBuilder::SetItems(TXMLBuilder::Children(*open.element), storage_, nodes_.data() + open.firstChild,
                              nodes_.size() - open.firstChild);
        nodes_.cut(open.firstChild);
        parentList_ = open.element->ParentList();
    }

    [[noreturn, gnu::cold, gnu::noinline]] void failOpenElement()
    {
        const TXMLNode& open = *open_.back().element;
        const std::string name(open.Name());
        failOpened(TXMLMessage::smissingendtag, {"<" + name + ">", "</" + name + ">"}, "<" + name + ">", open.Line());
    }

    [[noreturn, gnu::cold, gnu::noinline]] void failWrongEndTag()
    {
        const TXMLNode& open = *open_.back().element;
        failOpened(TXMLMessage::swrongname, {}, "<" + std::string(open.Name()) + ">", open.Line());
    }

    // The attributes of a start tag. The first few are read in the element loop itself; a
    // tag of more goes on in a loop of its own, where the repeat test's probe is inline.
    [[gnu::always_inline]] void parseAttributes(TXMLNode& element)
    {
        attributes_.clear();
        repeats_.Restart();
        if (!readAttributes<false>())
            readManyAttributes();
        if (!attributes_.empty())
            TXMLBuilder::SetItems(TXMLBuilder::Attributes(element), storage_, attributes_.data(), attributes_.size());
    }

    [[gnu::noinline]] void readManyAttributes() { readAttributes<true>(); }

    // Attributes up to the end of the tag (true), or, unless `Many`, up to the first past
    // the few that the repeat test compares one by one (false).
    template <bool Many>
    [[gnu::always_inline]] bool readAttributes()
    {
        for (;;) {
            if (!Many && attributes_.size() == TXMLRepeatTest::kFew)
                return false;
            skipBlanks();
            const std::string_view name = readName();
            if (name.empty())
                return true;
            if (!equalSign())
                fail(TXMLMessage::sattrequal);
            const char quote = openingQuote();
            if (!quote)
                fail(TXMLMessage::sattrquote);
            const char* value = p_;
            p_ = xmlscan::untilCounting(p_, quote, line_);
            if (!*p_)
                fail(TXMLMessage::sattrquote);
            const bool repeated = Many ? repeats_.RepeatedAmongMany(attributes_.data(), attributes_.size(), name)
                                       : repeats_.Repeated(attributes_.data(), attributes_.size(), name);
            if (repeated)
                failFmt(TXMLMessage::sattrdouble, {name});
            attributes_.push(TXMLBuilder::NewAttribute(storage_, name, {value, static_cast<std::size_t>(p_ - value)}));
            ++p_;
        }
    }

    // ---- character data, comments, CDATA sections, processing instructions

    // A run up to the next "<" that is not all blanks and control bytes (parseElement passes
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
        // Named by the run as written until decoded, if it holds an "&": the bytes trimmed
        // off are 1 to 32, so the "&" is the text's.
        TXMLNode& node = newNode<TXMLNodeKind::xnText>(line, {s, size});
        TXMLBuilder::SetValue(node, s, size);
        if (amp)
            decodeText(node, {s, size}, runLine);
        p_ = runEnd;
    }

    // A refused reference fails with the line where its run began, as nothing of the run
    // counts as passed; so does any other failure of the decoding, out of memory included,
    // which fails as a fault of the text.
    [[gnu::noinline]] void decodeText(TXMLNode& node, std::string_view text, std::int32_t runLine)
    {
        try {
            const std::string_view name = DecodeXMLTextName(storage_, text);
            TXMLBuilder::SetName(node, name.data(), name.size());
        } catch (const std::exception& e) {
            line_ = runLine;
            fail(e.what());
        }
    }

    // The bytes from the cursor up to `close`, on which the cursor then stands, their line
    // feeds counted; a text that ends first fails, naming `opening` and `close`.
    template <std::size_t N>
    std::string_view upTo(const char* opening, const char (&close)[N], std::int32_t openedLine)
    {
        const char* start = p_;
        p_ = findCounting(p_, close);
        if (!*p_)
            failOpened(TXMLMessage::smissingendtag, {opening, close}, opening, openedLine);
        return {start, static_cast<std::size_t>(p_ - start)};
    }

    [[gnu::noinline]] void parseComment()
    {
        const std::int32_t line = line_;
        p_ += 4;
        const std::string_view text = upTo("<!--", "-->", line);
        if (!XMLCommentTextAllowed(text))
            fail(TXMLMessage::scommentwrong);
        newNode<TXMLNodeKind::xnComment>(line, text);
        p_ += 3;
    }

    [[gnu::noinline]] void parseCData()
    {
        const std::int32_t line = line_;
        p_ += 9;
        const std::string_view text = upTo("<![CDATA[", "]]>", line);
        newNode<TXMLNodeKind::xnCData>(line, text);
        p_ += 3;
    }

    [[gnu::noinline]] void parseProcessingInstruction()
    {
        const std::int32_t line = line_;
        p_ += 2;
        const std::string_view target = readName();
        if (target.empty())
            fail(TXMLMessage::spitargetmissing);
        if (target == "xml")
            fail(TXMLMessage::sdeclpos);
        if (XMLTargetReserved(target))
            fail(TXMLMessage::spitargetxml);
        skipBlanks();
        const std::string_view data = upTo("<?", "?>", line);
        TXMLNode& node = newNode<TXMLNodeKind::xnProcessingInstruction>(line, target);
        TXMLBuilder::SetValue(node, data.data(), data.size());
        p_ += 2;
    }

    TXMLDoc& doc_;
    TXMLStorage& storage_;
    const char* p_;
    std::int32_t line_ = 1;
    TStack<TXMLNode*> nodes_; // the nodes of every open level, innermost last
    TXMLNodes* parentList_ = &storage_.TopLevel();
    TStack<Open> open_;
    TStack<TXMLAttribute*> attributes_; // of the start tag being read
    TXMLRepeatTest repeats_;
};

TXMLDoc::TXMLDoc() : storage_(new (storageRoom_) TXMLStorage), topLevel_(&storage_->TopLevel())
{
    static_assert(sizeof(TXMLStorage) <= kStorageRoom && alignof(TXMLStorage) <= kStorageAlign,
                  "TXMLDoc::kStorageRoom must be raised to hold the storage");
}

TXMLDoc::~TXMLDoc() { storage_->~TXMLStorage(); }

void TXMLDoc::Clear()
{
    storage_->Release();
    declaration_.Clear();
}

void TXMLDoc::LoadFromFile(const std::string& fileName)
{
    Clear();
    fileName_ = fileName;
    if (fileName.empty())
        return;
    std::size_t size = 0;
    try {
        size = readWholeFile(fileName, *storage_);
        storage_->PlanFor(size);
    } catch (...) {
        Clear();
        throw;
    }
    Parse(size);
}

void TXMLDoc::LoadFromText(std::string_view text)
{
    Clear();
    char* buffer = storage_->NewText(text.size());
    if (!text.empty())
        std::memcpy(buffer, text.data(), text.size());
    storage_->EndText(text.size());
    storage_->PlanFor(text.size());
    Parse(text.size());
}

void TXMLDoc::Parse(std::size_t size)
{
    const char* text = storage_->Text();
    if (!*text) { // no bytes, or a NUL first: nothing to read, nothing to keep
        storage_->Release();
        return;
    }
    try {
        Parser(*this, text, size).run();
    } catch (...) {
        // A fault of the text, or out of memory and the like: never a partial tree. The
        // exception holds its own copy of the message, which may quote the text.
        Clear();
        throw;
    }
}

TXMLNode* TXMLDoc::CreateNode(TXMLNodeKind kind) { return storage_->NewNode(kind, 0); }

TXMLAttribute* TXMLDoc::CreateAttribute(std::string_view name, std::string_view value)
{
    const char* n = storage_->CopyText(name);
    const char* v = storage_->CopyText(value);
    TXMLAttribute* attribute = TXMLBuilder::NewAttribute(*storage_, {n, name.size()}, {v, value.size()});
    storage_->AddFreeAttribute(attribute);
    return attribute;
}

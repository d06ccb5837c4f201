// Reference decoding, trimming, comment text and text names, shared by the setters and the parser.

#include "xmltext.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "xmlmodel.h"
#include "xmlscan.h"
#include "xmlstorage.h"

namespace {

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

// The byte "&name;" stands for, or 0 for a name that is not replaced.
char entityByte(std::string_view name)
{
    switch (name.size()) {
    case 2:
        if (name[1] == 't')
            return name[0] == 'l' ? '<' : name[0] == 'g' ? '>' : 0;
        return 0;
    case 3: return name == "amp" ? '&' : 0;
    case 4: return name == "apos" ? '\'' : name == "quot" ? '"' : 0;
    default: return 0;
    }
}

// The replacement of "&name;": one byte, or the reference as it was written.
char* appendEntity(char* out, std::string_view name)
{
    if (const char c = entityByte(name)) {
        *out = c;
        return out + 1;
    }
    *out++ = '&';
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    *out++ = ';';
    return out;
}

} // namespace

std::size_t DecodeXMLReferencesInto(std::string_view text, char* out)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    char* o = out;
    // Once no ";" follows, none follows any later "&" either: each is simply dropped.
    bool semicolonAhead = true;
    while (p < end) {
        // Up to the next "&", 8 bytes at a time: the output is never ahead of the input, so
        // writing 8 bytes where 8 were read stays inside it.
        while (std::endian::native == std::endian::little && end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t x = word ^ 0x2626262626262626u; // a zero byte where an "&" was
            const std::uint64_t zero = (x - 0x0101010101010101u) & ~x & 0x8080808080808080u;
            if (zero) {
                // The lowest marked byte is the first "&" (little-endian: the lowest byte
                // comes first); marks above it may be false, below it there are none.
                const int at = std::countr_zero(zero) / 8;
                std::memcpy(o, p, 8);
                o += at;
                p += at;
                break;
            }
            std::memcpy(o, p, 8);
            o += 8;
            p += 8;
        }
        while (p < end && *p != '&')
            *o++ = *p++;
        if (p == end)
            break;
        ++p; // the "&"
        if (p < end && *p == '#') {
            const bool hex = end - p > 1 && p[1] == 'x';
            const char* const digits = p + (hex ? 2 : 1);
            const char* q = digits;
            while (q < end && (hex ? isHexDigit(*q) : isDecDigit(*q)))
                ++q;
            if (q == end || *q != ';')
                RaiseXML(TXMLMessage::srefmissingend);
            if (q == digits)
                RaiseXML(TXMLMessage::srefwrong);
            const std::int32_t value = toInt32({digits, static_cast<std::size_t>(q - digits)}, hex ? 16 : 10);
            *o++ = static_cast<char>(value & 0xFF);
            p = q + 1;
        } else {
            // Most names are a few bytes long: looked for in a loop rather than by a call.
            const char* semi = nullptr;
            if (semicolonAhead) {
                const char* q = p;
                while (q < end && *q != ';')
                    ++q;
                semi = q < end ? q : nullptr;
            }
            if (!semi) {
                semicolonAhead = false;
                continue; // a lone "&" is dropped
            }
            const std::string_view name(p, static_cast<std::size_t>(semi - p));
            if (!xmlscan::isName(name))
                RaiseXML(TXMLMessage::srefwrong);
            o = appendEntity(o, name);
            p = semi + 1;
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::string DecodeXMLReferences(std::string_view rest)
{
    std::string out(rest.size(), '\0');
    out.resize(DecodeXMLReferencesInto(rest, out.data()));
    return out;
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

bool XMLCommentTextAllowed(std::string_view text)
{
    return text.find("--") == std::string_view::npos && (text.empty() || text.back() != '-');
}

std::string_view DecodeXMLTextName(TXMLStorage& storage, std::string_view run)
{
    // Decoding never lengthens a text, so the run's own size is room enough; what decoding
    // saves is given back, and so is everything when it raises.
    char* decoded = storage.AllocateText(run.size());
    std::size_t size = 0;
    try {
        size = DecodeXMLReferencesInto(run, decoded);
    } catch (...) {
        storage.Shorten(decoded, run.size(), 0);
        throw;
    }
    storage.Shorten(decoded, run.size(), size);
    return TrimXMLText({decoded, size});
}

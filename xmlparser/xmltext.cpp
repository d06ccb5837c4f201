#include "xmltext.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "xmlmodel.h"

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

// The replacement of "&name;": one byte, or the reference as it was written.
char* appendEntity(char* out, std::string_view name)
{
    char c = 0;
    if (name == "lt")
        c = '<';
    else if (name == "gt")
        c = '>';
    else if (name == "amp")
        c = '&';
    else if (name == "apos")
        c = '\'';
    else if (name == "quot")
        c = '"';
    if (c) {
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

std::size_t DecodeXMLReferencesInto(std::string_view rest, char* out)
{
    char* o = out;
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        if (amp == std::string_view::npos) {
            std::memcpy(o, rest.data(), rest.size());
            o += rest.size();
            break;
        }
        std::memcpy(o, rest.data(), amp);
        o += amp;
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
            *o++ = static_cast<char>(value & 0xFF);
        } else {
            const std::size_t semi = rest.find(';');
            if (semi == std::string_view::npos)
                continue; // a lone "&" is dropped
            const std::string_view name = rest.substr(0, semi);
            rest.remove_prefix(semi + 1);
            if (!IsValidName(name))
                RaiseXML(TXMLMessage::srefwrong);
            o = appendEntity(o, name);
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

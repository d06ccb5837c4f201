// Quotes a text for printing, with every byte a terminal might act on escaped.

#include "quoting.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace {

bool localeKeepsUtf8 = false;

// The length of the valid UTF-8 character that starts `text`, or 0 when its first byte does
// not start one (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF or
// cut short).
std::size_t utf8Length(std::string_view text)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = b(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0)
            low = 0xA0; // overlong below
        if (first == 0xED)
            high = 0x9F; // surrogates above
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        if (first == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || b(1) < low || b(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF)
            return 0;
    return length;
}

void appendEscape(std::string& out, unsigned char c)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
}

} // namespace

std::string Quote(std::string_view text, bool keepUtf8)
{
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 128) {
            const std::size_t length = keepUtf8 ? utf8Length(text.substr(i)) : 0;
            // U+0080 to U+009F are C1 controls, which some terminals obey.
            const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
            if (length == 0 || c1) {
                appendEscape(out, c);
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 32 || c == 127)
                appendEscape(out, c);
            else
                out.push_back(static_cast<char>(c));
        }
        ++i;
    }
    out.push_back('"');
    return out;
}

std::string Quote(std::string_view text) { return Quote(text, localeKeepsUtf8); }

void UseTheLocaleForQuoting()
{
    // A locale object of its own, so the process's C locale (and with it every byte-wise
    // comparison in the libraries) stays as it is.
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        localeKeepsUtf8 = false; // a locale that is not installed: the C locale applies
        return;
    }
    const char* codeset = nl_langinfo_l(CODESET, locale);
    localeKeepsUtf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    freelocale(locale);
}

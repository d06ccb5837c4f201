// The names an edited file can hold, and the game name's escaping.

#include "writtennames.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace {

bool isUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // n counts the continuation bytes from the lead byte: 110xxxxx gives 1, 1110xxxx gives 2,
        // 11110xxx gives 3. A stray continuation byte or a byte of F8 or above is marked 99 and
        // refused.
        std::size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 99;
        // A sequence cut short at the end of the string is refused; for n = 0 this test never
        // fails, because i < size.
        if (n == 99 || i + n >= s.size())
            return false;
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2 to 4.
        std::uint32_t cp = n == 0 ? c : c & (0x3F >> n);
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode's last.
        static constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // An overlong form is refused because its value is below the least for its length; for
        // example, C0 80 decodes to 0, which is below 0x80.
        if (cp < least[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += n + 1;
    }
    return true;
}

bool hasControl(std::string_view s)
{
    // Tabs and line ends count as controls too, as does DEL.
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 0x7F)
            return true;
    return false;
}

void appendUtf8(std::string& out, std::uint32_t cp)
{
    // Callers pass only code points up to 0x10FFFF that are not surrogates.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::optional<TNameFault> MediaNameFault(std::string_view name)
{
    // The order of the checks decides which fault is reported when several apply: "a&\x01" gives
    // Markup.
    if (name.find_first_of("&<\"'") != std::string_view::npos)
        return TNameFault::Markup;
    if (hasControl(name))
        return TNameFault::Control;
    // Only the space is tested here, since a tab has already been caught as a control.
    if (!name.empty() && (name.front() == ' ' || name.back() == ' '))
        return TNameFault::OuterBlank;
    if (!isUtf8(name))
        return TNameFault::NotUtf8;
    return std::nullopt;
}

std::string EscapeGameName(std::string_view name, char quote)
{
    // Game names may hold quotes, '&' and outer spaces, which are escaped or kept; only controls
    // and bad UTF-8 are refused.
    if (hasControl(name) || !isUtf8(name))
        throw std::invalid_argument("a game name with control characters or not UTF-8");
    std::string out;
    for (const char c : name) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == quote)
            out += quote == '"' ? "&quot;" : "&apos;";
        else
            out += c;
    }
    return out;
}

std::string DecodeAttributeValue(std::string_view raw)
{
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        // An '&' with no later ';' is copied as a plain byte.
        const std::size_t semicolon = raw[i] == '&' ? raw.find(';', i) : std::string_view::npos;
        if (semicolon == std::string_view::npos) {
            out += raw[i++];
            continue;
        }
        const std::string_view ref = raw.substr(i + 1, semicolon - i - 1);
        std::string_view named = ref == "amp" ? "&" : ref == "lt" ? "<" : ref == "gt" ? ">" : ref == "quot" ? "\"" : ref == "apos" ? "'" : "";
        std::uint32_t cp = 0;
        bool numeric = false;
        // "&#;" has a ref of size 1, so it is not numeric and is copied as written.
        if (ref.size() > 1 && ref[0] == '#') {
            // Only a lowercase 'x' marks hex; "&#X41;" fails to parse and is copied as written.
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // A reference is refused when the parse is partial or overflows, or when the value is
            // zero, a surrogate or above 0x10FFFF.
            numeric = !digits.empty() && error == std::errc() && end == digits.data() + digits.size() && cp > 0 &&
                      cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!named.empty())
            out += named;
        else if (numeric)
            appendUtf8(out, cp);
        else
            out.append(raw.substr(i, semicolon - i + 1));
        i = semicolon + 1;
    }
    return out;
}

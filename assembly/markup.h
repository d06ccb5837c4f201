// Text escaped for HTML or XML markup, in an element's content or a double-quoted attribute.
//
// Escaped so that the reader neither ends the attribute nor reads markup in the text.
#pragma once

#include <string>
#include <string_view>

// `text` with "&", the double quote, "<" and ">" written as the references every HTML and XML
// reader knows; anything else, non-ASCII letters included, as it is.
inline std::string MarkupEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// The value of a hexadecimal digit, or -1 for any other character.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Finding where a line goes in an HTML page, past what HTML allows before it, and putting it there.

#include "pageinsertion.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// Where `lowerCase` (in lower case) starts in `text`, letter case ignored; npos when nowhere.
std::size_t findIgnoringCase(std::string_view text, std::string_view lowerCase)
{
    const auto found = std::search(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view lowerCase)
{
    return text.size() - at >= lowerCase.size() && findIgnoringCase(text.substr(at, lowerCase.size()), lowerCase) == 0;
}

// From `at`, past blanks and comments; npos when a comment has no end.
std::size_t pastBlanksAndComments(std::string_view page, std::size_t at)
{
    for (;;) {
        at = page.find_first_not_of(" \t\r\n\f", at);
        if (at == std::string_view::npos || page.compare(at, 4, "<!--") != 0)
            return at;
        const std::size_t commentEnd = page.find("-->", at + 4);
        if (commentEnd == std::string_view::npos)
            return std::string_view::npos;
        at = commentEnd + 3;
    }
}

// Just past `<name ...>` (`lowerName` with its "<") when it starts at `at`; npos otherwise.
std::size_t pastStartTag(std::string_view page, std::size_t at, std::string_view lowerName)
{
    if (at == std::string_view::npos || !startsWithIgnoringCase(page, at, lowerName))
        return std::string_view::npos;
    const std::size_t after = at + lowerName.size();
    if (after < page.size() && std::string_view(" \t\r\n\f/>").find(page[after]) == std::string_view::npos)
        return std::string_view::npos; // another name that starts alike: "<header"
    const std::size_t end = page.find('>', after);
    return end == std::string_view::npos ? std::string_view::npos : end + 1;
}

// Just past what must stay before anything put at a page's start: a byte order mark, then a
// doctype (anything before it sends the browser into quirks mode), then the <html> and <head>
// start tags, so that what is put there lands in the head; blanks and comments before each
// are passed too. What a page lacks is skipped.
std::size_t pastPageStart(std::string_view page)
{
    static constexpr std::string_view bom = "\xEF\xBB\xBF";
    std::size_t at = page.substr(0, bom.size()) == bom ? bom.size() : 0;
    for (const std::string_view start : {"<!doctype", "<html", "<head"}) {
        const std::size_t past = pastStartTag(page, pastBlanksAndComments(page, at), start);
        if (past != std::string_view::npos)
            at = past;
    }
    return at;
}

} // namespace

std::string InsertBeforeHeadEnd(const std::string& page, const std::string& text)
{
    const std::size_t headEnd = findIgnoringCase(page, "</head>");
    return InsertAt(page, headEnd != std::string::npos ? headEnd : pastPageStart(page), text);
}

std::string InsertAt(const std::string& page, std::size_t at, const std::string& text)
{
    std::string result;
    result.reserve(page.size() + text.size());
    result.append(page, 0, at).append(text).append(page, at, std::string::npos);
    return result;
}

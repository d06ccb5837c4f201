// The launch page's text and its writing, and the FlashVars it hands the engine, both ways.

#include "launchpage.h"

#include <array>

#include "filecopy.h"
#include "markup.h"
#include "namerules.h"

std::string corhex(TColor colour)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string code;
    // Takes the lowest byte first, so red must sit in TColor's low byte: 0x0000FF gives "FF0000".
    for (const int shift : {0, 8, 16}) {
        const unsigned byte = (colour >> shift) & 0xFFu;
        code.push_back(digits[byte >> 4]);
        code.push_back(digits[byte & 15u]);
    }
    return code;
}

namespace {

// A name inside FlashVars: the engine gets name=value pairs split at "&" and "=", with %XX
// escapes and "+" decoded, so these four are written as escapes. A blank stays a blank.
std::string inFlashVars(std::string_view name)
{
    std::string out;
    for (const char c : name) {
        // Each of the four bytes the engine splits or decodes becomes an escape: "a&b" becomes
        // "a%26b", and "%" is escaped so that a name holding "%41" reaches the engine as written.
        switch (c) {
        case '&': out += "%26"; break;
        case '=': out += "%3D"; break;
        case '%': out += "%25"; break;
        case '+': out += "%2B"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// FlashVars escaping runs first, so no "&" is left for MarkupEscaped, which then only rewrites the
// quote, "<" and ">"; DecodeFlashVars undoes the two steps in the opposite order.
std::string pageName(std::string_view name) { return MarkupEscaped(inFlashVars(name)); }

// Writing and reading the page share this prefix, so PageFlashVars only finds pages whose
// FlashVars line begins exactly like this one.
constexpr std::string_view kFlashVarsStart = "<param name=\"FlashVars\" value=\"";

} // namespace

std::string LaunchPageText(const TGameNames& names, TColor colour, std::string_view beforeHeadEnd)
{
    const std::string engine = EngineFileName;
    const std::array<std::string, 13> lines{
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"es\" lang=\"es\"> ",
        "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" /> ",
        "<title>Xogo</title> ",
        "<style>html, body{height:100%;width:100%;margin:0;}</style>" + std::string(beforeHeadEnd) + "</head>",
        "<body bgcolor=\"#" + corhex(colour) + "\">",
        "<object type=\"application/x-shockwave-flash\" data=\"" + engine + "\" width=\"100%\" height=\"100%\" "
        "id=\"vetrolo\" align=\"middle\">",
        "<param name=\"allowScriptAccess\" value=\"always\" />",
        "<param name=\"movie\" value=\"" + engine + "\" />",
        "<param name=\"quality\" value=\"high\" />",
        "<param name=\"bgcolor\" value=\"#" + corhex(colour) + "\" /> ",
        std::string(kFlashVarsStart) + LaunchPageFlashVars(names) + "\">",
        "</object> ",
        "</body></html>",
    };
    std::string text;
    for (const std::string& line : lines) {
        // Each line, the last one included, is followed by CR LF.
        text += line;
        text += "\r\n";
    }
    return text;
}

// The message depends on the reason's kind: SourceOfRun and PageOfNoGame get their own wording,
// and any other kind uses `created` to choose between "write" and "create".
ELaunchPageError::ELaunchPageError(std::string path, bool created, TFailureReason reason)
    : std::runtime_error(reason.kind == TFailureKind::SourceOfRun
                             ? "Not writing file \"" + path + "\": it is itself a source of this game"
                         : reason.kind == TFailureKind::PageOfNoGame
                             ? "Not writing file \"" + path +
                                   "\": it is a page that starts no game, perhaps the author's own; nothing was "
                                   "written (choose another game name or destination, or, if it is this game's "
                                   "own page, damaged, delete it first)"
                             : std::string(created ? "Unable to write file \"" : "Unable to create file \"") + path +
                                   "\": " + FailureText(reason)),
      path_(std::move(path)), created_(created), reason_(reason)
{
}

void WriteLaunchPage(const TGameNames& names, TColor colour, std::string_view beforeHeadEnd)
{
    const std::string text = LaunchPageText(names, colour, beforeHeadEnd);
    TFailureReason reason;
    bool created = false;
    // WriteWholeFile sets `created` when the file was made before the write failed; the reason is
    // given the page's name so the error can refer to it.
    if (!WriteWholeFile(names.pagePath, text, reason, created))
        throw ELaunchPageError(names.pagePath, created, ReasonForName(reason, names.pageName));
}

std::string LaunchPageFlashVars(const TGameNames& names)
{
    // Only the names are escaped; the "/", "=" and "&" that join them stay literal. With folders
    // "xogotaboleiro" and "xogopreg", files t.xml and q.xml give
    // "xogo=xogotaboleiro/t.xml&preguntas=xogopreg/q.xml".
    return "xogo=" + pageName(names.boardFolderName) + "/" + pageName(names.boardFileName) +
           "&preguntas=" + pageName(names.questionsFolderName) + "/" + pageName(names.questionsFileName);
}

std::string PageFlashVars(std::string_view page)
{
    // Only the first FlashVars parameter is read; its value ends at the next double quote, or at
    // the page's end when no closing quote follows.
    const std::size_t start = page.find(kFlashVarsStart);
    if (start == std::string_view::npos)
        return {};
    const std::size_t from = start + kFlashVarsStart.size();
    const std::size_t end = page.find('"', from);
    return std::string(page.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

namespace {

std::string unescapeFlashVars(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A digit is looked up only when two characters follow the "%", so a trailing "%4" and
        // "%zz" are kept as written.
        const int high = i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
        if (text[i] == '%' && high >= 0 && low >= 0) {
            // "%2B" becomes "+", and because the index then moves past both digits, that "+" is
            // not turned into a blank.
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return out;
}

} // namespace

std::map<std::string, std::string> DecodeFlashVars(std::string_view value)
{
    std::string attribute(value);
    // "&amp;" is replaced last so that "&amp;lt;" yields "&lt;" and not "<"; the index then moves
    // past the character put in, so it is not read again.
    for (const auto& [reference, character] : {std::pair<std::string_view, char>{"&lt;", '<'}, {"&gt;", '>'},
                                               {"&quot;", '"'}, {"&amp;", '&'}})
        for (std::size_t at = 0; (at = attribute.find(reference, at)) != std::string::npos; ++at)
            attribute.replace(at, reference.size(), 1, character);
    std::map<std::string, std::string> variables;
    std::string_view rest = attribute;
    // A pair without "=" is skipped, a name given twice keeps its last value, and an empty value
    // is stored as an empty string.
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos)
            variables[unescapeFlashVars(pair.substr(0, equals))] = unescapeFlashVars(pair.substr(equals + 1));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return variables;
}

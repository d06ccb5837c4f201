// The 13-line HTML page that starts a game in the browser.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "failurereason.h"
#include "gamenames.h"
#include "tcolor.h"

// Six upper-case hexadecimal digits: red, green, blue.
std::string corhex(TColor colour);

// The page's bytes, CR LF after each of its 13 lines, for the game's media folders and XML
// files. The names go into the page so that the engine receives them as they are: within
// FlashVars "&", "=", "%" and "+" are written as URL escapes, and in the attribute "&", the
// double quote, "<" and ">" as HTML's references; other names go in byte for byte. `beforeHeadEnd` goes into line 4 just before "</head>": the browser player's script
// line for a game published with it, else nothing, so that the page keeps its 13 lines
// either way.
std::string LaunchPageText(const TGameNames& names, TColor colour, std::string_view beforeHeadEnd = {});

// Raised when the page cannot be created or written. The message (English) names the file;
// the parts let a front end word it in its own language.
class ELaunchPageError : public std::runtime_error {
public:
    ELaunchPageError(std::string path, bool created, TFailureReason reason);

    const std::string& Path() const { return path_; }
    // True when the file was made but writing it failed part way.
    bool Created() const { return created_; }
    const TFailureReason& Reason() const { return reason_; }

private:
    std::string path_;
    bool created_;
    TFailureReason reason_;
};

// Writes the page to `names.pagePath`, replacing any file of that name; a failure leaves the
// earlier file or none.
void WriteLaunchPage(const TGameNames& names, TColor colour, std::string_view beforeHeadEnd = {});

// The value the launch page of these names hands the engine in FlashVars, as written there.
std::string LaunchPageFlashVars(const TGameNames& names);
// The value a page hands the engine in FlashVars, as the page writes it; empty when the page
// has none (it is no launch page).
std::string PageFlashVars(std::string_view page);

// The engine's variables in a FlashVars value as a page writes it: the attribute's references
// read as a browser reads them, then pairs split at "&" and "=" with "+" and %XX escapes
// decoded, as Flash decodes them.
std::map<std::string, std::string> DecodeFlashVars(std::string_view value);

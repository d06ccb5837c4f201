// The 13-line HTML page that starts a game in the browser.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Colour value as the window keeps it: red in the lowest byte, then green, then blue.
using TColor = std::uint32_t;

// Six upper-case hexadecimal digits: red, green, blue.
std::string corhex(TColor colour);

// The page's bytes, CR LF after each of its 13 lines.
std::string LaunchPageText(const std::string& baseName, const std::string& questionsFileName,
                           const std::string& boardFileName, TColor colour);

// Raised when the page cannot be created or written; the message names the file.
class ELaunchPageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the page, replacing any file of that name; a failure leaves the earlier file or none.
// With `withPlayer` the page also loads the browser player from the folder beside it.
void WriteLaunchPage(const std::string& pagePath, const std::string& baseName, const std::string& questionsFileName,
                     const std::string& boardFileName, TColor colour, bool withPlayer = false);

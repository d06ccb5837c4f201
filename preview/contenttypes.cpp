// The table of extensions and the Content-Type each one is served with.

#include "contenttypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

std::string ContentTypeFor(const std::string& fileName)
{
    // The player refuses to start its WebAssembly unless it comes as application/wasm.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> types{{
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"wasm", "application/wasm"},
        {"swf", "application/x-shockwave-flash"},
        {"xml", "application/xml"},
        {"css", "text/css; charset=utf-8"},
        {"txt", "text/plain; charset=utf-8"},
        {"json", "application/json"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"svg", "image/svg+xml"},
        {"webp", "image/webp"},
        {"mp3", "audio/mpeg"},
        {"wav", "audio/wav"},
        {"ogg", "audio/ogg"},
        {"m4a", "audio/mp4"},
        {"flv", "video/x-flv"},
        {"mp4", "video/mp4"},
        {"ico", "image/x-icon"},
    }};
    // Both searches go from the end, so only the last dot of the file's own name counts:
    // "a.tar.gz" has the extension "gz".
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder, as in "v1.2/readme", which has no extension
    // and gets the fallback type.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "application/octet-stream";
    // A name ending in a dot gives an empty extension, which matches no entry; ".htaccess" gives
    // "htaccess".
    std::string extension = fileName.substr(dot + 1);
    // "INDEX.HTML" becomes "html" here, so it is served as a page.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A linear search through the table; each extension appears once, so the order of entries does
    // not change the result.
    for (const auto& [known, type] : types)
        if (extension == known)
            return std::string(type);
    return "application/octet-stream";
}

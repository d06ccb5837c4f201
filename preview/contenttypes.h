// The Content-Type the preview server sends for a file, by its extension.
#pragma once

#include <string>

// Letter case in the extension is ignored. Unknown kinds are "application/octet-stream", so
// that a browser downloads rather than guesses.
std::string ContentTypeFor(const std::string& fileName);

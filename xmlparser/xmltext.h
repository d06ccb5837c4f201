// Rules on the texts of the tree that both the setters and the parser apply; internal to
// the reader.
#pragma once

#include <cstddef>
#include <string_view>

// Writes the decoded form of `rest` to `out` and answers its size. Every reference is
// replaced by at most as many bytes as it is written with (one byte, or the same bytes for
// a name that is not replaced) and a lone "&" by none, so decoding never lengthens a text:
// `out` needs room for rest.size() bytes. Raises EXMLException as the text setter does.
std::size_t DecodeXMLReferencesInto(std::string_view rest, char* out);

// A comment may hold neither "--" nor end with "-".
bool XMLCommentTextAllowed(std::string_view text);

// Rules on the texts of the tree that both the setters and the parser apply.
//
// Each is written once here; internal to the reader.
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

// "xml" in any letter case is no processing instruction's target: it is kept for the
// declaration and its kin.
inline bool XMLTargetReserved(std::string_view target)
{
    return target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
}

class TXMLStorage;

// The Name of a text node whose trimmed run `run` holds an "&": the run decoded into the
// storage, then trimmed again, as a reference may stand for a byte that trimming takes off.
// Raises as DecodeXMLReferencesInto does, and then keeps nothing.
std::string_view DecodeXMLTextName(TXMLStorage& storage, std::string_view run);

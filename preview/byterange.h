// Which bytes of a file a Range header asks for.
//
// Read as RFC 9110 says, for a server that answers one range or the whole file.
#pragma once

#include <cstdint>
#include <string_view>

enum class TRangeKind {
    Whole,         // no usable range: send the whole file with 200
    Part,          // send bytes first..last with 206
    Unsatisfiable, // the range starts at or past the end: 416
};

struct TByteRange {
    TRangeKind kind = TRangeKind::Whole;
    std::uint64_t first = 0; // for Part: the first byte sent
    std::uint64_t last = 0;  // for Part: the last byte sent, inside the file
};

// `header` is the Range field's value, `size` the file's. One range is cut to the file;
// several ranges, another unit, or a malformed value give Whole, as HTTP allows a server that
// does not send multipart answers.
TByteRange ParseRange(std::string_view header, std::uint64_t size);

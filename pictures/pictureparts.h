// The parts of a JPEG, PNG or GIF walked without decoding: whether the file runs to its end
// marker, and its bytes without the parts that tell about the picture rather than show it.
//
// A copied picture must be whole (a decoder shows a cut-short one as half grey without a word)
// and must carry nothing private: a camera's EXIF holds where a photo was taken, an editor's
// text chunks the author's name. What is left out is whole segments, chunks or blocks; the image
// data's own bytes are kept unchanged, so nothing is encoded again.
#pragma once

#include <string>
#include <string_view>

#include "mediakind.h"

enum class TPictureShape {
    Whole,    // its parts run from its signature to its end marker
    CutShort, // the file ends before its end marker: in a part, or between two
    Damaged,  // bytes of no part stand where one should, or a PNG chunk's checksum is wrong
};

struct TPictureParts {
    TPictureShape shape = TPictureShape::Damaged;
    // When Whole: its start to its end marker, less a JPEG's APP segments but JFIF, ICC and Adobe
    // (which decoding reads) and its comments; a PNG's tEXt, zTXt, iTXt, eXIf and tIME chunks; a
    // GIF's comments and application blocks but the animation's loop count and ICC profile.
    // Bytes behind the end marker (a phone's second picture, a trailer of its own) are left
    // out too.
    std::string withoutMetadata;
};

// The parts of `bytes`, a file of `kind` by its first bytes: JPEG, PNG or GIF; any other kind
// is Damaged.
TPictureParts PictureParts(std::string_view bytes, TMediaKind kind);

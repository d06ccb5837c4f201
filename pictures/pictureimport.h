// Bringing one picture into a game's media folder so that the engine shows it.
//
// The engine shows only JPEG, PNG and GIF, ignores a JPEG's orientation tag, and loads a
// phone's 4032 x 3024 photo slowly. A picture brought in is therefore turned upright, shrunk to
// a longer side of at most 1024 pixels (1920 for the board's background), and written as a
// baseline JPEG, or a PNG where it is transparent, unless it already plays as it is, when its
// bytes are copied unchanged. The original is only read; nothing in the folder is replaced.
#pragma once

#include <string>

#include "failurereason.h"

inline constexpr int PictureLongestSide = 1024;
inline constexpr int BackgroundLongestSide = 1920;

enum class TImportOutcome {
    Copied,  // its own bytes, under a new name
    Written, // turned, shrunk or converted
    Reused,  // the folder held a file of the very bytes it would have written: that one is named
    Refused,
};

enum class TImportRefusal {
    None,
    Unreadable,  // the file cannot be read: `reason` says why
    NotAPicture, // no decoder reads it: `kind` says what it is by its bytes
    NotDecoded,  // a decoder took it for a picture of `kind` but could not decode it
    NotWritten,  // the folder took no new file: `reason` says why
};

struct TPictureImport {
    TImportOutcome outcome = TImportOutcome::Refused;
    std::string name;     // its file name in the folder
    std::string fromKind; // "JPEG", "WebP", "HEIF", "TIFF", "BMP"...
    std::string toKind;   // "JPEG", "PNG" or "GIF"
    bool rotated = false;
    bool shrunk = false;
    bool converted = false;    // written as another kind than it was
    bool keptAnimated = false; // an animated GIF larger than the limit, kept whole rather than cut to one frame
    int fromWidth = 0, fromHeight = 0; // upright, before shrinking
    int toWidth = 0, toHeight = 0;
    TImportRefusal refusal = TImportRefusal::None;
    std::string kind; // for NotAPicture and NotDecoded
    TFailureReason reason;
};

// Brings the picture at `source` into `folder`, its longer side at most `longestSide`.
TPictureImport ImportPicture(const std::string& source, const std::string& folder,
                             int longestSide = PictureLongestSide);

// Whether a decoder takes the file at `source` for a picture: what a slot that wants a sound
// tells the author it was given instead. Nothing is written.
bool HoldsPicture(const std::string& source);

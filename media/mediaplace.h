// Putting a new medium's bytes into a game's media folder, never over a file.
#pragma once

#include <string>
#include <string_view>

#include "failurereason.h"

enum class TPlaced {
    Written,    // a new file under `name`
    Reused,     // the folder held a file of the very bytes: `name` is that one
    NotWritten, // the folder took no new file: `reason` says why
};

struct TPlacement {
    TPlaced placed = TPlaced::NotWritten;
    std::string name;
    TFailureReason reason;
};

// Puts `bytes` in `folder`: under a file of those very bytes when there is one (of a name the
// game can carry), else under the first free name from `name` on ("gato.jpg", "gato (2).jpg"),
// letter case ignored, written whole or not at all, never over a file.
TPlacement PlaceInFolder(const std::string& folder, const std::string& name, std::string_view bytes);

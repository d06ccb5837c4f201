// Which media names an edited file can hold, and how the game's name is written and read.
//
// The scans take a name exactly as written: references are not decoded and an element's
// content is trimmed. So a media name is written as it is, never escaped, and a name that
// would need escaping or trimming is refused rather than written as another.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class TNameFault {
    Markup,       // holds & < " or ', which XML would have to escape
    Control,      // holds a control character (a line break or a tab among them)
    OuterBlank,   // begins or ends with a blank, which the scan would trim off
    NotUtf8,      // is not UTF-8 text
};

// Why `name` cannot be written as a medium's name; none when it can. The empty name, which
// clears a slot, can.
std::optional<TNameFault> MediaNameFault(std::string_view name);

// The game's name as an attribute value between `quote`s: & < and the quote escaped.
// Refuses (std::invalid_argument) a name with control characters or that is not UTF-8.
std::string EscapeGameName(std::string_view name, char quote);
// An attribute value as written, with its references decoded for showing: the five named
// ones and numeric ones; anything else stays as written.
std::string DecodeAttributeValue(std::string_view raw);

// Comparing names with letter case ignored, as USB sticks and Windows disks compare them.
#pragma once

#include <string>
#include <string_view>

// Negative, zero or positive, like strcmp, with letter case ignored; a name in two Unicode
// forms (composed or decomposed accents) compares as one.
int CompareTextIgnoringCase(std::string_view a, std::string_view b);
// `text` in lower case, as Unicode maps every letter ("ÁRBORE" gives "árbore"); bytes that are
// no UTF-8 become U+FFFD each, so that the result is UTF-8 throughout.
std::string LowerCase(std::string_view text);

// What the scans read of a laid-out element: its children by name and its content.
#pragma once

#include <string>
#include <string_view>

#include "xmllayout.h"

// The first child element named `name`; none when it has none.
const TLaidNode* FirstChild(const TLaidNode& parent, std::string_view name);
// What the scans take as an element's content: its first child's text as written and trimmed
// (a processing instruction's data), empty when that child is other markup or there is none.
std::string_view ContentOf(const TLaidNode& element, std::string_view text);
// An attribute's value as written; empty when the element has none of that name.
std::string_view AttributeOf(const TLaidNode& element, std::string_view name, std::string_view text);

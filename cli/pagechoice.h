// Which launch page a command takes in a game folder when none is named: the one there is.
#pragma once

#include <string>

// True with `page` set when `folder` holds exactly one page; else false, with the problem in
// the words of a usage error.
bool TheOnlyPage(const std::string& folder, std::string& page, std::string& problem);

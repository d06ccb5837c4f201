// How the commands quote the texts they print.
//
// How the commands print texts: in double quotes, with every byte an author cannot see or a
// terminal might act on written as an escape.
#pragma once

#include <string>
#include <string_view>

std::string Quote(std::string_view text);

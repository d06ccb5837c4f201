// How the commands quote the texts they print.
//
// How the commands print texts: in double quotes, with every byte an author cannot see or a
// terminal might act on written as an escape.
#pragma once

#include <string>
#include <string_view>

// Quotes a text. Escaped always: `"`, `\`, control characters (C0, DEL and, as UTF-8, C1)
// and bytes that are not UTF-8. Any other non-ASCII byte is escaped too unless `keepUtf8`,
// which keeps valid UTF-8 characters as they are, so a script reads back the bytes it gave.
std::string Quote(std::string_view text, bool keepUtf8);

// Quotes a text as the terminal's locale reads it: UTF-8 kept under a UTF-8 locale, escaped
// under any other, where its bytes would show as garbage. Escaped until
// UseTheLocaleForQuoting is called, so that what a library or test prints does not depend
// on the environment it runs in.
std::string Quote(std::string_view text);

// Looks once at the environment's locale (LC_ALL, LC_CTYPE, LANG) for whether Quote keeps
// UTF-8; the program calls it at start.
void UseTheLocaleForQuoting();

// What to change when the reader refuses an author's XML file: for each of its messages, a
// plain Galician explanation for the window and an English hint for quelvor-cli check, with
// what to look for at the line. The reader's own message stays as it is beside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gameinputs.h"

struct TReaderHelp {
    std::string galician; // for the window, UTF-8
    std::string english;  // for check's hint line
};

// The help for a refusal: the reader's message, and what it says was left open (its start
// as written and the line it began on, or empty and 0). Empty texts for a message the reader
// has no table entry for.
TReaderHelp ReaderHelp(std::string_view message, std::string_view openedName, std::int32_t openedLine);

// The same for a file as it was read; empty texts unless the reader refused it.
TReaderHelp ReaderHelp(const TXMLRead& read);

// The file names a USB stick, a Windows disk and the web can take.
//
// A game is made on one disk and played from others: a USB stick or a Windows disk refuses
// some names that Linux allows, and a web server is asked for each file by an address, in
// which some characters mean something else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "failurereason.h"

// Why a USB stick (exFAT, FAT) or a Windows disk cannot hold a file of some name.
enum class TStickRefusal {
    Character,        // it holds one of \ : * ? " < > |
    ControlCharacter, // it holds a byte below 32
    TrailingDot,      // it ends in a dot
    TrailingBlank,    // it ends in a blank
    ReservedName,     // CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with any extension
};

struct TStickProblem {
    TStickRefusal why;
    char character = 0; // the character, for Character

    bool operator==(const TStickProblem&) const = default;
};

// What a stick refuses in `fileName` (one name, no folders), if anything; the first fault.
std::optional<TStickProblem> StickRefuses(std::string_view fileName);

// A write of `fileName` that failed for `reason`: a stick says "no such file" or "invalid
// argument" of a name it cannot hold, which tells nobody anything, so a name the stick
// refuses makes the reason NameRefused; any other reason stays.
TFailureReason ReasonForName(const TFailureReason& reason, std::string_view fileName);

// The first of # ? % in `fileName`: a browser asks for "a#b.png" as "a", for "que?.png" as
// "que", and takes "50%.png" for a broken escape, so such a file never reaches the game on a
// web host, in a virtual classroom or in the preview. For a name that is not UTF-8 text,
// NotUtf8Name: the engine reads the XML file as UTF-8 and asks for another name.
// For a name holding a control character (a newline, a tab, an escape), ControlCharacterName:
// a zip cannot carry it alike to every system, and unzip programs drop or change it, so the
// unpacked game would ask for a file that is not there.
std::optional<char> WebBreaks(std::string_view fileName);
inline constexpr char NotUtf8Name = '\xFF';          // never a byte of UTF-8 text
inline constexpr char ControlCharacterName = '\x01'; // never a character WebBreaks names otherwise

// Whether `text` holds a control character (below 32, or DEL).
bool HoldsControlCharacter(std::string_view text);

// Whether `text` is UTF-8 throughout, overlong forms and surrogates refused: the page says
// it is, and a zip marks its names so.
bool ValidUtf8(std::string_view text);

// `text` in Unicode's composed form (NFC): "a" followed by a combining acute accent becomes
// "á". macOS, APFS and many unzip programs take the two forms of a name for one file, so a
// game may hold only one. Text that is not UTF-8, or holds no combining mark, comes back as
// it is.
std::string ComposedForm(std::string_view text);
// Whether `text` may hold a combining mark, which only composing can tell from a letter that
// carries its accent: any code point from U+0300 on, whose UTF-8 starts at 0xCC. ASCII text,
// and Galician text written composed, needs no call to the library.
bool MayHoldCombiningMark(std::string_view text);
// Whether two names differ only in their Unicode form: the same name once both are composed.
bool OnlyUnicodeFormDiffers(std::string_view a, std::string_view b);

// The longest file name a disk holds, in bytes (Linux's; exFAT's 255 characters are more).
inline constexpr std::size_t MaxFileNameBytes = 255;

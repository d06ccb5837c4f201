// The tests of a file name against a USB stick, Windows and the web, and of UTF-8 text.

#include "namerules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <uninorm.h>


namespace {

// Upper-cases each byte with std::toupper, so that "con", "Con" and "CON" all match the device
// names below.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool reservedName(std::string_view fileName)
{
    // Windows reserves the device names whatever follows the first dot, and after trailing
    // blanks: "con.png" and "NUL .txt" are devices too.
    std::string stem = upper(fileName.substr(0, fileName.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    static constexpr std::array<std::string_view, 4> devices{"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view device : devices)
        if (stem == device)
            return true;
    // COM1 to COM9 and LPT1 to LPT9 need a stem of exactly four bytes, so "COM0" and "COM10" are
    // not reserved here.
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
           stem[3] <= '9';
}

} // namespace

// The checks run in a fixed order, so the first bad byte outweighs a trailing dot or blank, and
// those outweigh a reserved name: "CON." reports TrailingDot, not ReservedName.
std::optional<TStickProblem> StickRefuses(std::string_view fileName)
{
    for (const char c : fileName) {
        if (static_cast<unsigned char>(c) < 32)
            return TStickProblem{TStickRefusal::ControlCharacter};
        // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so accented letters never
        // match these ASCII characters.
        if (std::string_view("\\:*?\"<>|").find(c) != std::string_view::npos)
            return TStickProblem{TStickRefusal::Character, c};
    }
    // The names "." and ".." are not refused for their dots.
    if (!fileName.empty() && fileName.back() == '.' && fileName != "." && fileName != "..")
        return TStickProblem{TStickRefusal::TrailingDot};
    if (!fileName.empty() && fileName.back() == ' ')
        return TStickProblem{TStickRefusal::TrailingBlank};
    if (reservedName(fileName))
        return TStickProblem{TStickRefusal::ReservedName};
    return std::nullopt;
}

bool HoldsControlCharacter(std::string_view text)
{
    // DEL counts here, unlike in StickRefuses, which only refuses bytes below 32.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

// Control characters are reported first: a name holding both a tab and '#' gives
// ControlCharacterName. A '#', '?' or '%' is reported even in a name that is also not UTF-8.
std::optional<char> WebBreaks(std::string_view fileName)
{
    if (HoldsControlCharacter(fileName))
        return ControlCharacterName;
    const std::size_t at = fileName.find_first_of("#?%");
    if (at != std::string_view::npos)
        return fileName[at];
    if (!ValidUtf8(fileName))
        return NotUtf8Name;
    return std::nullopt;
}

// The lead byte fixes the length and the range of the second byte. After 0xE0 it must be 0xA0-0xBF
// (no overlong forms), after 0xED 0x80-0x9F (no surrogates), after 0xF0 0x90-0xBF, and after 0xF4
// 0x80-0x8F (nothing above U+10FFFF). Lead bytes 0x80-0xC1 and 0xF5-0xFF fail at once, and empty
// text passes.
bool ValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b < 0x80)
            length = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            lo = b == 0xE0 ? 0xA0 : 0x80;
            hi = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            lo = b == 0xF0 ? 0x90 : 0x80;
            hi = b == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        // A sequence cut short by the end of the text fails.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

TFailureReason ReasonForName(const TFailureReason& reason, std::string_view fileName)
{
    // Only "not found", EINVAL and EILSEQ can hide a refused name; a full disk or denied
    // permission stays as it is even for a name the stick refuses.
    const bool refusable = reason.kind == TFailureKind::NotFound || reason.error == EINVAL || reason.error == EILSEQ;
    return refusable && StickRefuses(fileName) ? Reason(TFailureKind::NameRefused) : reason;
}

bool MayHoldCombiningMark(std::string_view text)
{
    // 0xCC is the lead byte of U+0300, and every lead byte above it starts a later code point,
    // while continuation bytes stay below 0xC0. So "á" (0xC3 0xA1) passes without a match, but any
    // CJK text matches too.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xCC; });
}

std::string ComposedForm(std::string_view text)
{
    // Spares the library call for most names, and never hands it invalid UTF-8.
    if (!MayHoldCombiningMark(text) || !ValidUtf8(text))
        return std::string(text);
    std::size_t length = 0;
    std::unique_ptr<uint8_t, decltype(&std::free)> composed(
        u8_normalize(UNINORM_NFC, reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr, &length),
        &std::free);
    // When normalising fails and returns null, the text comes back as given.
    if (!composed)
        return std::string(text);
    return std::string(reinterpret_cast<const char*>(composed.get()), length);
}

bool OnlyUnicodeFormDiffers(std::string_view a, std::string_view b)
{
    // Names equal byte for byte give false, so only two real spellings of one name count.
    return a != b && ComposedForm(a) == ComposedForm(b);
}

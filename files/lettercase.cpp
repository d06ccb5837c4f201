// Comparing names as a disk that ignores letter case does: case folded, accents counted last.

#include "lettercase.h"

#include <unicase.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "namerules.h"

// The comparison sorts the way a person reading the list expects in a Latin-script language:
// letters first by their base letter (so "árbore" sits beside "arbore", not after "zebra"),
// then by accent. Letter case never counts, so two texts compare equal exactly when they are
// the same after folding case. Texts are UTF-8; a byte that is not part of a valid sequence
// stands for itself and folds to nothing else, so two different spellings of a file name in
// a broken encoding are never merged into one entry.

namespace {

// Keys above the Unicode range for bytes outside valid UTF-8.
constexpr char32_t kInvalidByteBase = 0x110000;

// Decodes one code point at text[i] and advances i past it.
char32_t nextCodePoint(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0; // no overlong forms
        if (b0 == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F;
    }
    if (length == 0 || i + length > text.size() || byte(i + 1) < lo || byte(i + 1) > hi) {
        ++i;
        return kInvalidByteBase + b0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if (b < 0x80 || b > 0xBF) {
            ++i;
            return kInvalidByteBase + b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += length;
    return cp;
}

// Simple case folding: ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic.
char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130)
            return 'i'; // capital I with dot above
        if (c == 0x178)
            return 0xFF; // capital Y with diaeresis
        if (c == 0x17F)
            return 's'; // long s
        if (c == 0x131 || c == 0x138 || c == 0x149)
            return c; // no capital pair
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper)
            return (c & 1) ? c + 1 : c;
        return (c & 1) ? c : c + 1;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

// Base letters of the accented Latin letters, '-' where the letter has none of its own.
constexpr std::string_view kBaseLatin1 = // U+00C0 .. U+00FF
    "aaaaaa-ceeeeiiii"
    "-nooooo-ouuuuy--"
    "aaaaaa-ceeeeiiii"
    "-nooooo-ouuuuy-y";
constexpr std::string_view kBaseExtendedA = // U+0100 .. U+017F
    "aaaaaaccccccccdd"
    "ddeeeeeeeeeegggg"
    "gggghhhhiiiiiiii"
    "ii--jjkk-lllllll"
    "lllnnnnnnn--oooo"
    "oo--rrrrrrssssss"
    "ssttttttuuuuuuuu"
    "uuuuwwyyyzzzzzzs";

// The key of the first level: the letter without its accent.
char32_t baseLetter(char32_t folded)
{
    char base = '-';
    if (folded >= 0xC0 && folded <= 0xFF)
        base = kBaseLatin1[folded - 0xC0];
    else if (folded >= 0x100 && folded <= 0x17F)
        base = kBaseExtendedA[folded - 0x100];
    return base == '-' ? folded : static_cast<char32_t>(base);
}

int lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; }

} // namespace

namespace {
int compareFolded(std::string_view a, std::string_view b);
} // namespace

int CompareTextIgnoringCase(std::string_view a, std::string_view b)
{
    // A name written decomposed (a letter, then its accent) is the composed name to every disk
    // that normalises names, so both forms fold alike.
    if (MayHoldCombiningMark(a) || MayHoldCombiningMark(b))
        return compareFolded(ComposedForm(a), ComposedForm(b));
    return compareFolded(a, b);
}

namespace {

int compareFolded(std::string_view a, std::string_view b)
{
    // The bytes both texts share up to their last ASCII byte before they part decode to the
    // same code points, which weigh nothing either way: an ASCII byte is never part of a
    // longer sequence, so both texts are at a code point's start right after it.
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t same = static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + common, b.begin()).first - a.begin());
    while (same > 0 && static_cast<unsigned char>(a[same - 1]) >= 0x80)
        --same;
    // Walked a code point at a time from there, without copying: the first difference of base
    // letters decides; else the shorter text comes first; else the first difference of the
    // folded code points, accents included.
    std::size_t i = same, j = same;
    int accents = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if ((ca | cb) < 0x80) { // both ASCII: the folded letter is its own base
            const int x = lowerAscii(ca), y = lowerAscii(cb);
            if (x != y)
                return x < y ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        const char32_t x = foldCase(nextCodePoint(a, i)), y = foldCase(nextCodePoint(b, j));
        const char32_t bx = baseLetter(x), by = baseLetter(y);
        if (bx != by)
            return bx < by ? -1 : 1;
        if (accents == 0 && x != y)
            accents = x < y ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return accents;
}

} // namespace

std::string LowerCase(std::string_view text)
{
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        if (nextCodePoint(text, i) >= kInvalidByteBase)
            valid += "\xEF\xBF\xBD";
        else
            valid.append(text.substr(at, i - at));
    }
    std::size_t length = 0;
    const std::unique_ptr<uint8_t, void (*)(void*)> lower(
        u8_tolower(reinterpret_cast<const uint8_t*>(valid.data()), valid.size(), nullptr, nullptr, nullptr, &length),
        &std::free);
    if (!lower) // only when memory runs out
        return valid;
    return {reinterpret_cast<const char*>(lower.get()), length};
}

#include "medialist.h"

#include <algorithm>
#include <cstdint>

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

std::u32string foldedCodePoints(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out.push_back(foldCase(nextCodePoint(text, i)));
    return out;
}

int sign(int v) { return (v > 0) - (v < 0); }

} // namespace

int CompareTextIgnoringCase(std::string_view a, std::string_view b)
{
    const std::u32string fa = foldedCodePoints(a);
    const std::u32string fb = foldedCodePoints(b);
    const std::size_t common = std::min(fa.size(), fb.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char32_t x = baseLetter(fa[i]), y = baseLetter(fb[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (fa.size() != fb.size())
        return fa.size() < fb.size() ? -1 : 1;
    return sign(fa.compare(fb));
}

std::size_t TMediaList::place(const std::string& path, bool& added)
{
    const auto at = std::lower_bound(items_.begin(), items_.end(), path, [](const std::string& item, const std::string& p) {
        return CompareTextIgnoringCase(item, p) < 0;
    });
    const auto index = static_cast<std::size_t>(at - items_.begin());
    added = at == items_.end() || CompareTextIgnoringCase(*at, path) != 0;
    if (added) {
        items_.insert(at, path);
        uses_.insert(uses_.begin() + static_cast<std::ptrdiff_t>(index), 0);
    } else {
        const TCaseTwin twin{*at, path};
        if (*at != path && std::find(twins_.begin(), twins_.end(), twin) == twins_.end())
            twins_.push_back(twin);
    }
    return index;
}

bool TMediaList::Add(const std::string& path)
{
    bool added = false;
    place(path, added);
    return added;
}

bool TMediaList::Add(const std::string& path, TMediaUse use)
{
    bool added = false;
    uses_[place(path, added)] |= bit(use);
    return added;
}

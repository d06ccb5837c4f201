// The media list: the comparison that ignores letter case, sorted order and first spellings.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "medialist.h"
#include "namerules.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

struct TCompareCase {
    const char* a;
    const char* b;
    int expected; // sign
};

TEST(MediaList, ComparisonIgnoresLetterCaseOnly)
{
    const TCompareCase cases[] = {
        {"a.png", "A.PNG", 0},
        {"Ábaco.png", "ábaco.png", 0},
        {"ÑU.wav", "ñu.wav", 0},
        {"ŁÓDŹ", "łódź", 0},
        {"ÇÃO", "ção", 0},
        {"ΑΒΓ", "αβγ", 0},
        // Composed and decomposed accents are one name to every disk that normalises names.
        {"\xC3\xA1rbore.png", "a\xCC\x81rbore.png", 0},
        {"\xC3\x81rbore.png", "a\xCC\x81rbore.png", 0},
        {"n\xCC\x83u.png", "\xC3\xB1u.png", 0},
        {"a\xCC\x81rbore.png", "b.png", -1},
        {"ПРИВЕТ", "привет", 0},
        {"abc", "abd", -1},
        {"abc", "ab", 1},
        {"Z.png", "a.png", 1},
        {"", "a", -1},
        // Accents count, but less than the letters: beside the base letter, not after "z".
        {"a.png", "á.png", -1},
        {"árbore.png", "b.png", -1},
        {"árbore.png", "arbore.png", 1},
        {"Árbore.png", "arbore.png", 1},
        {"ñu", "nu", 1},
        {"ñu", "nz", -1},
        // Bytes outside valid UTF-8 are never folded into a letter.
        {"\xC1.png", "\xC3\x81.png", 1},
        {"\xC1.png", "\xE1.png", -1},
        {"\xC1", "\xC1", 0},
    };
    for (const TCompareCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(sign(CompareTextIgnoringCase(c.a, c.b)), c.expected);
        EXPECT_EQ(sign(CompareTextIgnoringCase(c.b, c.a)), -c.expected);
    }
}

// The order as first defined: both texts folded to code points whole, then compared by base
// letter, then by length, then by folded code point. Kept here to hold the comparison, which
// walks the texts in place, to exactly these results.
std::u32string referenceFolded(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        std::size_t length = b0 < 0x80 ? 1 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3
                                         : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
        char32_t cp = length == 1 ? b0 : length == 2 ? b0 & 0x1F : length == 3 ? b0 & 0x0F : b0 & 0x07;
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            valid = k == 1 ? b >= lo && b <= hi : b >= 0x80 && b <= 0xBF;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!valid) {
            cp = 0x110000 + b0;
            length = 1;
        }
        i += length;
        // Folding as the list does it, for the ranges the cases below reach.
        if (cp >= 'A' && cp <= 'Z')
            cp += 0x20;
        else if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)
            cp += 0x20;
        else if (cp >= 0x100 && cp <= 0x137 && cp != 0x131)
            cp |= 1;
        out.push_back(cp);
    }
    return out;
}

char32_t referenceBase(char32_t c)
{
    static constexpr std::string_view latin1 = "aaaaaa-ceeeeiiii-nooooo-ouuuuy-y"; // U+00E0 .. U+00FF
    if (c >= 0xE0 && c <= 0xFF && latin1[c - 0xE0] != '-')
        return static_cast<char32_t>(latin1[c - 0xE0]);
    static constexpr std::string_view extended = "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii--jjkk"; // U+0100 ..
    if (c >= 0x100 && c < 0x100 + extended.size() && extended[c - 0x100] != '-')
        return static_cast<char32_t>(extended[c - 0x100]);
    return c;
}

int referenceCompare(std::string_view a, std::string_view b)
{
    const std::u32string fa = referenceFolded(a), fb = referenceFolded(b);
    for (std::size_t i = 0; i < std::min(fa.size(), fb.size()); ++i)
        if (referenceBase(fa[i]) != referenceBase(fb[i]))
            return referenceBase(fa[i]) < referenceBase(fb[i]) ? -1 : 1;
    if (fa.size() != fb.size())
        return fa.size() < fb.size() ? -1 : 1;
    return sign(fa.compare(fb));
}

TEST(MediaList, ComparisonAgreesWithTheFoldedCodePointsOnMixedTexts)
{
    // Pieces that meet in every way: a common folder, ASCII in both cases, accented letters
    // composed or in capitals, a letter of Latin Extended-A, lone lead and continuation
    // bytes, a sequence cut short, an overlong form. Pairs share long prefixes, so the part
    // skipped as equal ends inside sequences too.
    const std::vector<std::string> pieces = {"/m/", "a", "A", "b", "z", ".png", "\xC3\xA1", "\xC3\x81", "\xC3\xA0",
                                             "\xC3\xB1", "\xC3\x91", "\xC4\x8D", "\xC4\x8C", "\xC3", "\xA1", "\xE2\x82",
                                             "\xE2\x82\xAC", "\xC0\xAF", "\xF0\x9F\x98\x80", "\xFF", "\x7F"};
    std::mt19937 rng(2024);
    auto text = [&] {
        std::string t;
        for (int n = static_cast<int>(rng() % 6); n > 0; --n)
            t += pieces[rng() % pieces.size()];
        return t;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string prefix = text();
        const std::string a = prefix + text(), b = round % 3 ? prefix + text() : a;
        SCOPED_TRACE(::testing::PrintToString(a) + " vs " + ::testing::PrintToString(b));
        ASSERT_EQ(sign(CompareTextIgnoringCase(a, b)), referenceCompare(a, b));
    }
}

TEST(MediaList, KeepsSortedOrderAndTheFirstFormOfEachPath)
{
    struct TAdd {
        const char* path;
        bool added;
    };
    const TAdd adds[] = {
        {"D/son.wav", true},      {"D/Árbore.png", true}, {"D/b.png", true},   {"D/a.png", true},
        {"D/SON.WAV", false},     {"D/árbore.png", false}, {"D/A.png", false}, {"D/zz.png", true},
        {"D/ñandú.png", true},    {"D/ÑANDÚ.PNG", false},  {"D/", true},       {"D/", false},
    };
    TMediaList list;
    for (const TAdd& a : adds) {
        SCOPED_TRACE(a.path);
        EXPECT_EQ(list.Add(a.path), a.added);
    }
    const std::vector<std::string> expected{"D/", "D/a.png", "D/Árbore.png", "D/b.png", "D/ñandú.png", "D/son.wav", "D/zz.png"};
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Items(i), expected[static_cast<std::size_t>(i)]) << "index " << i;
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), expected);
}

TEST(MediaList, BadIndexAndClear)
{
    TMediaList list;
    list.Add("x");
    EXPECT_THROW(list.Items(1), std::out_of_range);
    EXPECT_THROW(list.Items(-1), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Add("x"));
}

TEST(MediaList, AdditionsAfterAReadJoinTheEntriesInOrder)
{
    // Reads between additions: each read sees every entry so far in order, a later addition
    // of a listed path keeps the listed form and adds its use, and a copy taken while
    // additions wait holds them too.
    TMediaList list;
    EXPECT_TRUE(list.Add("m/c.png", TMediaUse::Picture));
    EXPECT_TRUE(list.Add("m/a.mp3", TMediaUse::Sound));
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), (std::vector<std::string>{"m/a.mp3", "m/c.png"}));
    EXPECT_TRUE(list.Add("m/b.png", TMediaUse::Picture));
    EXPECT_FALSE(list.Add("m/C.PNG", TMediaUse::Sound)); // listed before the read
    EXPECT_TRUE(list.Add("m/d.png"));
    EXPECT_FALSE(list.Add("m/B.png", TMediaUse::Sound)); // still waiting
    EXPECT_EQ(list.Count(), 4);
    const TMediaList copy = list;
    for (const TMediaList* l : {static_cast<const TMediaList*>(&list), &copy}) {
        ASSERT_EQ(l->Count(), 4);
        EXPECT_EQ(std::vector<std::string>(l->begin(), l->end()),
                  (std::vector<std::string>{"m/a.mp3", "m/b.png", "m/c.png", "m/d.png"}));
        const bool picture[] = {false, true, true, false}, sound[] = {true, true, true, false};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(l->UsedAs(i, TMediaUse::Picture), picture[i]) << l->Items(i);
            EXPECT_EQ(l->UsedAs(i, TMediaUse::Sound), sound[i]) << l->Items(i);
        }
        EXPECT_EQ(l->CaseTwins(), (std::vector<TCaseTwin>{{"m/c.png", "m/C.PNG"}, {"m/b.png", "m/B.png"}}));
    }
    EXPECT_FALSE(list.Add("m/A.MP3"));
    EXPECT_TRUE(list.Add("m/0.png"));
    EXPECT_EQ(list.Items(0), "m/0.png");
    EXPECT_EQ(list.Items(1), "m/a.mp3");
    EXPECT_EQ(list.CaseTwins().back(), (TCaseTwin{"m/a.mp3", "m/A.MP3"}));
}

TEST(MediaList, ManyEntriesInAnyOrderComeOutSortedOnce)
{
    // Shuffled additions with every path given twice, once in capitals: each entry once, in
    // its first form, in the comparison's order.
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i)
        paths.push_back("imaxes/p" + std::to_string(i) + (i % 3 ? ".png" : "\xC3\xA1.png"));
    std::vector<std::string> adds = paths;
    for (const std::string& p : paths) {
        std::string upper = p;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 0x20);
        adds.push_back(upper);
    }
    std::shuffle(adds.begin(), adds.begin() + 3000, std::mt19937(5));
    TMediaList list;
    for (const std::string& p : adds)
        list.Add(p);
    ASSERT_EQ(list.Count(), 3000);
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return CompareTextIgnoringCase(a, b) < 0;
    });
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), paths);
    EXPECT_EQ(list.CaseTwins().size(), 3000u);
}

} // namespace

namespace {

// A name refused for its letter case alone is remembered once, in the order met; the same
// spelling twice is no twin.
TEST(MediaListTwins, RefusedSpellingsAreRemembered)
{
    TMediaList list;
    for (const char* path : {"/m/A.png", "/m/a.png", "/m/A.png", "/m/a.png", "/m/B.png", "/m/\xC3\x81rbore.png",
                             "/m/\xC3\xA1rbore.png"})
        list.Add(path);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.CaseTwins(), (std::vector<TCaseTwin>{{"/m/A.png", "/m/a.png"},
                                                        {"/m/\xC3\x81rbore.png", "/m/\xC3\xA1rbore.png"}}));
    list.Clear();
    EXPECT_TRUE(list.CaseTwins().empty());

    // The same name written decomposed is refused as a twin, and said to differ in form alone.
    list.Add("/m/\xC3\xA1rbore.png");
    EXPECT_FALSE(list.Add("/m/a\xCC\x81rbore.png"));
    ASSERT_EQ(list.CaseTwins(), (std::vector<TCaseTwin>{{"/m/\xC3\xA1rbore.png", "/m/a\xCC\x81rbore.png"}}));
    EXPECT_TRUE(OnlyUnicodeFormDiffers(list.CaseTwins()[0].dropped, list.CaseTwins()[0].kept));
    EXPECT_FALSE(OnlyUnicodeFormDiffers("/m/A.png", "/m/a.png"));
}

} // namespace

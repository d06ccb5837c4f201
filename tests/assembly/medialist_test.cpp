#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "medialist.h"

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
}

} // namespace

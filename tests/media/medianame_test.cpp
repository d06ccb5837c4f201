// The names pictures and sounds get in a media folder: every disk, the web and the XML files take them.
#include <gtest/gtest.h>

#include "namerules.h"
#include "medianame.h"

namespace {

struct TNameCase {
    const char* original;
    const char* extension;
    const char* expected;
};

// No character the XML file would have to escape, and none a stick or a browser refuses.
void expectTakenEverywhere(const std::string& name)
{
    EXPECT_FALSE(StickRefuses(name).has_value()) << name;
    EXPECT_FALSE(WebBreaks(name).has_value()) << name;
    EXPECT_EQ(name.find_first_of("&<>\"'"), std::string::npos) << name;
    EXPECT_LE(name.size(), MaxFileNameBytes) << name;
    EXPECT_NE(name.front(), '.') << name;
}

TEST(MediaName, KeepsTheOriginalsNameWhereItCanAndMendsTheRest)
{
    const TNameCase cases[] = {
        {"/home/ana/Imaxes/Foto 1.JPG", ".jpg", "foto 1.jpg"},
        {"IMG_2041.HEIC", ".jpg", "img_2041.jpg"},
        {"Gato & Can <2>.png", ".png", "gato _ can _2_.png"},
        {"o \"can\" d'Ana.webp", ".jpg", "o _can_ d_ana.jpg"},
        {"50% #1?.bmp", ".jpg", "50_ _1_.jpg"},
        {"a:b*c|d\\e.tif", ".jpg", "a_b_c_d_e.jpg"},
        {"tab\there.png", ".png", "tab_here.png"},
        {"CON.png", ".png", "con_.png"},
        {"lpt3.jpeg", ".jpg", "lpt3_.jpg"},
        {"com10.png", ".png", "com10.png"},
        {"fin. .png", ".png", "fin.png"},
        {".oculta.png", ".png", "oculta.png"},
        {"...", ".jpg", "imaxe.jpg"},
        {"ÁRBORE GRANDE.PNG", ".png", "árbore grande.png"},
        {"a\xCC\x81rbore.png", ".png", "\xC3\xA1rbore.png"}, // decomposed á written composed
        {"lat\xE9n.png", ".png", "lat\xEF\xBF\xBDn.png"},   // Latin-1 é: no UTF-8, U+FFFD in its place
    };
    for (const TNameCase& c : cases) {
        const std::string name = MediaNameFor(c.original, c.extension, "imaxe");
        EXPECT_EQ(name, c.expected) << c.original;
        expectTakenEverywhere(name);
    }
    EXPECT_EQ(MediaNameFor("/home/ana/ .M4A", ".mp3", "son"), "son.mp3");
}

TEST(MediaName, ALongNameIsCutAtACharactersStart)
{
    std::string original;
    for (int i = 0; i < 150; ++i)
        original += "ñ"; // two bytes each: 300 bytes
    const std::string name = MediaNameFor(original + ".png", ".png", "imaxe");
    EXPECT_LE(name.size(), MaxMediaNameBytes + 4);
    EXPECT_TRUE(ValidUtf8(name));
    EXPECT_EQ(name.substr(name.size() - 4), ".png");
    expectTakenEverywhere(name);
}

TEST(MediaName, NumberedNamesKeepTheExtension)
{
    EXPECT_EQ(NumberedName("foto 1.jpg", 2), "foto 1 (2).jpg");
    EXPECT_EQ(NumberedName("gato.png", 12), "gato (12).png");
    expectTakenEverywhere(NumberedName("gato.png", 12));
}

} // namespace

// The command line's English for a medium the engine cannot load, whose extension lies, or that
// it plays at the wrong speed.

#include "mediakindtext.h"

#include "mediacheck.h"

#include <algorithm>
#include <string_view>

std::string UnloadableWhy(TMediaUse use, TMediaKind kind)
{
    return std::string(MediaKindPhrase(kind)) + (use == TMediaUse::Sound
                                   ? "; the engine plays MP3 sounds only"
                                   : "; the engine shows JPEG, PNG and GIF pictures and Flash movies only");
}

std::string MisnamedWhy(const std::string& entry, TMediaKind kind)
{
    const std::string_view extension = MediaExtension(entry);
    const std::string usual = UsualExtension(kind);
    return std::string(MediaKindPhrase(kind)) +
           (extension.empty() ? std::string(" named without an extension") : " named " + std::string(extension)) +
           (usual.empty() ? std::string() : "; rename it to " + usual + " and change its name in the XML file to match");
}

std::string WrongSpeedWhy(const std::vector<int>& rates)
{
    std::string list;
    for (std::size_t i = 0; i < rates.size(); ++i)
        list += (i == 0 ? "" : i + 1 == rates.size() ? " and " : ", ") + KiloHertzText(rates[i], '.');
    return std::string(rates.size() > 1 ? "an MP3 sound with frames at " : "an MP3 sound at ") + list +
           " kHz, which the engine plays at the wrong speed; bring it in again with quelvor-cli import, which makes "
           "it 44.1 kHz";
}

std::string KindWithArticle(const std::string& kind)
{
    const auto vowel = [](char c) { return std::string_view("AEIOUaeiou").find(c) != std::string_view::npos; };
    // A name with no vowel is read letter by letter: "MP3" as "em-pee-three", "SVG" as "ess-vee-gee".
    const bool spelt = std::none_of(kind.begin(), kind.end(), vowel);
    const bool an = !kind.empty()
                    && (vowel(kind[0]) || (spelt && std::string_view("FHLMNRSX").find(kind[0]) != std::string_view::npos));
    return (an ? "an " : "a ") + kind;
}

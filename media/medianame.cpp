// The name a picture or a sound gets in a game's media folder, made from the original's.
#include "medianame.h"

#include <array>

#include "lettercase.h"
#include "mediakind.h"
#include "namerules.h"

namespace {

// What no name in a media folder may hold: what a stick refuses, what a browser reads as part
// of an address, and what the XML file would have to escape (the scans read no references).
// All of it is ASCII, which is never a byte of a longer UTF-8 sequence.
bool refusedCharacter(unsigned char c)
{
    return c < 32 || c == 127 || std::string_view("\\/:*?\"<>|#%&'").find(char(c)) != std::string_view::npos;
}

bool reservedStem(std::string_view stem)
{
    std::string upper(stem);
    for (char& c : upper)
        c = (c >= 'a' && c <= 'z') ? char(c - 0x20) : c;
    static constexpr std::array<std::string_view, 4> plain{"CON", "PRN", "AUX", "NUL"};
    for (const std::string_view name : plain)
        if (upper == name)
            return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1'
           && upper[3] <= '9';
}

bool trimmable(char c) { return c == '.' || c == ' '; }

} // namespace

std::string MediaNameFor(std::string_view original, std::string_view extension, std::string_view fallbackStem)
{
    std::string_view file = original.substr(original.find_last_of('/') + 1);
    file.remove_suffix(MediaExtension(file).size());
    // Bytes that are no UTF-8 become U+FFFD: a name the engine can ask for.
    std::string stem = LowerCase(file);
    for (char& c : stem)
        if (refusedCharacter(static_cast<unsigned char>(c)))
            c = '_';
    // A stick refuses a name ending in a dot or a blank, and a hidden name stays out of sight.
    while (!stem.empty() && trimmable(stem.back()))
        stem.pop_back();
    std::size_t lead = 0;
    while (lead < stem.size() && trimmable(stem[lead]))
        ++lead;
    stem.erase(0, lead);
    if (stem.empty())
        stem = fallbackStem;
    if (reservedStem(std::string_view(stem).substr(0, stem.find('.'))))
        stem += "_";
    std::string name = ComposedForm(stem);
    if (name.size() > MaxMediaNameBytes) {
        // Cut at a character's start, not inside one.
        std::size_t cut = MaxMediaNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
        while (!name.empty() && trimmable(name.back()))
            name.pop_back();
    }
    return name + std::string(extension);
}

std::string NumberedName(const std::string& name, int n)
{
    const std::string_view extension = MediaExtension(name);
    return name.substr(0, name.size() - extension.size()) + " (" + std::to_string(n) + ")" + std::string(extension);
}

bool MediaNameTakenEverywhere(std::string_view name)
{
    return !name.empty() && name.front() != '.' && !StickRefuses(name) && !WebBreaks(name)
           && name.find_first_of("&<>\"'") == std::string_view::npos;
}

// The name a picture gets in a game's media folder, made from the original's.
#include "picturename.h"

#include <QList>
#include <QString>
#include <QStringList>

#include "mediakind.h"
#include "namerules.h"

namespace {

// What no name in a media folder may hold: what a stick refuses, what a browser reads as part
// of an address, and what the XML file would have to escape (the scans read no references).
bool refusedCharacter(char32_t c)
{
    return c < 32 || c == 127 || std::u32string_view(U"\\/:*?\"<>|#%&'").find(c) != std::u32string_view::npos;
}

bool reservedStem(const QString& stem)
{
    const QString upper = stem.toUpper();
    static const QStringList plain{"CON", "PRN", "AUX", "NUL"};
    if (plain.contains(upper))
        return true;
    return upper.size() == 4 && (upper.startsWith("COM") || upper.startsWith("LPT")) && upper[3] >= '1'
           && upper[3] <= '9';
}

} // namespace

std::string PictureNameFor(std::string_view original, std::string_view extension)
{
    std::string_view file = original.substr(original.find_last_of('/') + 1);
    const std::string_view oldExtension = MediaExtension(file);
    file.remove_suffix(oldExtension.size());
    // Bytes that are no UTF-8 become U+FFFD: a name the engine can ask for.
    const QString lower = QString::fromUtf8(file.data(), qsizetype(file.size())).toLower();
    QString stem;
    for (const uint u : lower.toUcs4()) {
        const char32_t c = u;
        stem += refusedCharacter(c) ? QString("_") : QString::fromUcs4(&c, 1);
    }
    // A stick refuses a name ending in a dot or a blank, and a hidden name stays out of sight.
    while (!stem.isEmpty() && (stem.endsWith('.') || stem.endsWith(' ')))
        stem.chop(1);
    while (!stem.isEmpty() && (stem.startsWith('.') || stem.startsWith(' ')))
        stem.remove(0, 1);
    if (stem.isEmpty())
        stem = "imaxe";
    if (reservedStem(stem.section('.', 0, 0)))
        stem += "_";
    std::string name = ComposedForm(stem.toStdString());
    if (name.size() > MaxPictureNameBytes) {
        // Cut at a character's start, not inside one.
        std::size_t cut = MaxPictureNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
        while (!name.empty() && (name.back() == '.' || name.back() == ' '))
            name.pop_back();
    }
    return name + std::string(extension);
}

std::string NumberedName(const std::string& name, int n)
{
    const std::string_view extension = MediaExtension(name);
    return name.substr(0, name.size() - extension.size()) + " (" + std::to_string(n) + ")" + std::string(extension);
}

bool PictureNameTakenEverywhere(std::string_view name)
{
    return !name.empty() && name.front() != '.' && !StickRefuses(name) && !WebBreaks(name)
           && name.find_first_of("&<>\"'") == std::string_view::npos;
}

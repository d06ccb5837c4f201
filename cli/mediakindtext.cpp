// The command line's English for a medium the engine cannot load or whose extension lies.

#include "mediakindtext.h"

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

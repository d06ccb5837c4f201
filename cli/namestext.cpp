// The command line's warnings for names a USB stick or the web cannot take, and case namesakes.

#include "namestext.h"

#include "quoting.h"

std::string StickWarning(const std::string& name, const TStickProblem& problem)
{
    // Each refusal adds one clause after the colon of the message built below; a Character refusal
    // quotes its single byte, so ':' in "a:b.png" ends the message with: it holds ":".
    std::string why;
    switch (problem.why) {
    case TStickRefusal::Character: why = "it holds " + Quote(std::string(1, problem.character)); break;
    case TStickRefusal::ControlCharacter: why = "it holds a control character"; break;
    case TStickRefusal::TrailingDot: why = "it ends in a dot"; break;
    case TStickRefusal::TrailingBlank: why = "it ends in a blank"; break;
    case TStickRefusal::ReservedName: why = "it is a reserved name"; break;
    }
    return Quote(name) + " cannot be copied to a USB stick or a Windows disk: " + why;
}

std::string WebWarning(const std::string& name, char character)
{
    // ControlCharacterName and NotUtf8Name are tested before the general case, so neither value is
    // ever printed as if it were the offending character itself.
    if (character == ControlCharacterName)
        return Quote(name) + " holds a control character, which a zip cannot hold: rename the file";
    if (character == NotUtf8Name)
        return Quote(name) + " cannot be asked for by a web browser: it is not UTF-8 text, as the engine reads its XML "
                             "file; rename it";
    return Quote(name) + " cannot be asked for by a web browser: it holds " + Quote(std::string(1, character)) +
           "; rename it";
}

std::string TwinWhy(const TCaseTwin& twin)
{
    // The Unicode-form test runs first: two spellings that differ only in NFC against NFD get that
    // message, and every other twin is reported as a letter-case difference.
    if (OnlyUnicodeFormDiffers(twin.dropped, twin.kept))
        return "is the same name as " + Quote(twin.kept) +
               " in another Unicode form (NFC against NFD), which macOS and many unzip programs take for one file";
    return "differs only in letter case from " + Quote(twin.kept);
}

std::string NearMissNote(const std::string& nearMiss)
{
    // The leading blank lets a caller append the note straight after a name; an empty near miss
    // gives an empty string, so nothing is appended.
    return nearMiss.empty() ? std::string() : " (the folder has " + Quote(nearMiss) + ")";
}

std::string CaseNamesakeWhy(const std::string& kept)
{
    // The kept entry is quoted and this one is not: the caller already knows which entry is
    // dropped.
    return "its file name differs only in letter case from that of " + Quote(kept) +
           ", and a USB stick or a Windows disk takes the two for one file";
}

// Judging one medium an XML file names: where it leads, whether it is there, and what it is.

#include "mediacheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "lettercase.h"
#include "mp3frames.h"

namespace fs = std::filesystem;

namespace {

bool startsWith(const fs::path& folder, const fs::path& file)
{
    auto f = folder.begin(), e = file.begin();
    for (; f != folder.end() && !f->empty(); ++f, ++e)
        if (e == file.end() || *f != *e)
            return false;
    return true;
}

fs::path absoluteFolder(const std::string& xmlFolder)
{
    std::error_code ec;
    return fs::absolute(xmlFolder.empty() ? fs::path(".") : fs::path(xmlFolder), ec).lexically_normal();
}

// Whether `entry` lies outside `xmlFolder` once its ".." steps are taken: by its name alone,
// as an author's file writes it. An empty folder is the current one, where a bare name is
// looked for.
bool outsideByName(const std::string& entry, const std::string& xmlFolder)
{
    std::error_code ec;
    return !startsWith(absoluteFolder(xmlFolder), fs::absolute(fs::path(entry), ec).lexically_normal());
}

// Whether the open file lies outside `xmlFolder` on the disk: a link inside the folder may
// lead anywhere. Judged from the descriptor, so that the file judged is the file copied,
// whatever the name is given to meanwhile; a file, or an XML file's folder, whose place cannot
// be told (renamed away mid-run) counts as outside.
bool leadsOutside(const TExaminedFile& file, const std::string& xmlFolder)
{
    std::error_code folderError;
    const fs::path realFolder = fs::canonical(absoluteFolder(xmlFolder), folderError);
    const std::optional<std::string> realFile = file.RealPath();
    return folderError || !realFile || !startsWith(realFolder, fs::path(*realFile));
}

// The name without blanks at the end of its stem or of the whole: a save dialog or a file
// manager easily leaves one there ("gato .png", "gato.png ").
std::string withoutTrailingBlanks(std::string_view name)
{
    const auto trimmed = [](std::string_view text) {
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    };
    name = trimmed(name);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string(name);
    return std::string(trimmed(name.substr(0, dot))) + std::string(name.substr(dot));
}

// The first file, in name order, of the folder `entry` would lie in, whose name the author
// surely meant by the missing `name`.
std::string nearMissOf(const std::string& entry, const std::string& name)
{
    std::error_code ec;
    const fs::path folder = fs::path(entry).parent_path();
    std::vector<std::string> found;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (candidate != name &&
            CompareTextIgnoringCase(withoutTrailingBlanks(candidate), withoutTrailingBlanks(name)) == 0)
            found.push_back(candidate);
    }
    return found.empty() ? std::string() : *std::min_element(found.begin(), found.end());
}

} // namespace

TEntryFindings CheckMediaEntry(const std::string& entry, const std::string& xmlFolder, bool asPicture, bool asSound,
                               TExaminedFile& file, const TPathRules& rules)
{
    TEntryFindings f;
    f.outside = outsideByName(entry, xmlFolder);
    const std::string name = ExtractFileName(entry, rules);
    if (entry.size() <= xmlFolder.size()) {
        f.target = TEntryTarget::EmptyName;
        return f;
    }
    if (name.empty() || name == "." || name == "..") {
        f.target = TEntryTarget::Folder;
        return f;
    }
    switch (file.Kind()) {
    case TFileKind::Missing:
        f.target = TEntryTarget::Missing;
        f.nearMiss = nearMissOf(entry, name);
        return f;
    case TFileKind::Folder: f.target = TEntryTarget::Folder; return f;
    case TFileKind::Other:
        f.target = TEntryTarget::Unreadable;
        f.reason = Reason(TFailureKind::NotRegularFile);
        return f;
    case TFileKind::Unreadable:
        f.target = TEntryTarget::Unreadable;
        f.reason = ReasonFromError(file.Error());
        return f;
    case TFileKind::Regular: break;
    }
    // What is copied is what the name reaches, wherever a link takes it.
    f.outside = f.outside || leadsOutside(file, xmlFolder);
    f.kind = MediaKindOf(file);
    if (!f.kind) {
        f.target = TEntryTarget::Unreadable;
        f.reason = ReasonFromError(file.Error());
        return f;
    }
    f.target = TEntryTarget::File;
    // A picture kept beside the author's other folders is theirs to use; anything else from
    // outside (a password file, a key) came from an XML file that someone else wrote.
    f.notCarried = f.outside && !IsMediaKind(*f.kind);
    if (f.notCarried)
        return f;
    if (asPicture && !EngineCanLoad(TMediaUse::Picture, *f.kind))
        f.unloadable.push_back(TMediaUse::Picture);
    if (asSound && !EngineCanLoad(TMediaUse::Sound, *f.kind))
        f.unloadable.push_back(TMediaUse::Sound);
    // A misnamed file the engine cannot load is said as the graver fault alone.
    f.misnamed = f.unloadable.empty() && !ExtensionFitsKind(entry, *f.kind);
    if (asSound && *f.kind == TMediaKind::MP3)
        f.wrongRates = WrongSpeedRates(file);
    f.web = WebBreaks(name);
    f.stick = StickRefuses(name);
    // A control character is said once, as the graver fault: a package cannot hold the name.
    if (f.web == ControlCharacterName && f.stick && f.stick->why == TStickRefusal::ControlCharacter)
        f.stick.reset();
    return f;
}

std::vector<int> WrongSpeedRates(TExaminedFile& file)
{
    // Every frame counts: a sound joined from two recordings may change its rate midway.
    std::vector<int> wrong;
    if (const std::optional<TMP3Frames> frames = ReadMP3Frames(file))
        for (const int rate : frames->sampleRates)
            if (!EnginePlaysSampleRate(rate))
                wrong.push_back(rate);
    return wrong;
}

bool EntryCopied(const TEntryFindings& findings)
{
    return findings.target == TEntryTarget::File && !findings.notCarried;
}

bool EntryComplete(const TEntryFindings& findings)
{
    return EntryCopied(findings) && findings.unloadable.empty() && !findings.web;
}

std::string KiloHertzText(int hertz, char point)
{
    std::string text = std::to_string(hertz / 1000);
    std::string rest = std::to_string(1000 + hertz % 1000).substr(1);
    while (!rest.empty() && rest.back() == '0')
        rest.pop_back();
    return rest.empty() ? text : text + point + rest;
}

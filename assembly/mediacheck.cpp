#include "mediacheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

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

// Whether the file `entry` reaches lies outside `xmlFolder` on the disk: a link inside the
// folder may lead anywhere.
bool leadsOutside(const std::string& entry, const std::string& xmlFolder)
{
    std::error_code folderError, fileError;
    const fs::path realFolder = fs::canonical(absoluteFolder(xmlFolder), folderError);
    const fs::path realFile = fs::canonical(fs::path(entry), fileError);
    return !folderError && !fileError && !startsWith(realFolder, realFile);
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
    case TFileKind::Missing: f.target = TEntryTarget::Missing; return f;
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
    f.outside = f.outside || leadsOutside(entry, xmlFolder);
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
    f.stick = StickRefuses(name);
    f.web = WebBreaks(name);
    return f;
}

bool EntryCopied(const TEntryFindings& findings)
{
    return findings.target == TEntryTarget::File && !findings.notCarried;
}

bool EntryComplete(const TEntryFindings& findings)
{
    return EntryCopied(findings) && findings.unloadable.empty() && !findings.web;
}

TTwinFinding CheckCaseTwin(const TCaseTwin& twin)
{
    const std::optional<TFileIdentity> dropped = IdentityOf(twin.dropped);
    if (!dropped) {
        TExaminedFile file(twin.dropped);
        if (file.Kind() != TFileKind::Missing)
            return TTwinFinding::Twin;
        // Both spellings naming nothing are one missing file, said of the listed spelling.
        return IdentityOf(twin.kept) ? TTwinFinding::Missing : TTwinFinding::None;
    }
    return dropped == IdentityOf(twin.kept) ? TTwinFinding::None : TTwinFinding::Twin;
}

namespace {

struct TLessIgnoringCase {
    bool operator()(const std::string& a, const std::string& b) const { return CompareTextIgnoringCase(a, b) < 0; }
};

} // namespace

TMediaPlacer::TMediaPlacer(const TMediaList& list, const std::string& xmlFile, std::optional<TFileIdentity> xmlIdentity,
                           const TPathRules& rules)
    : list_(list)
{
    const int count = list.Count();
    names_.reserve(static_cast<std::size_t>(count));
    group_.reserve(static_cast<std::size_t>(count));
    std::map<std::string, int, TLessIgnoringCase> groups;
    std::vector<std::vector<int>> members;
    const std::string xmlName = ExtractFileName(xmlFile, rules);
    groups.emplace(xmlName, 0);
    members.emplace_back();
    claims_.push_back(TClaim{xmlName, -1, xmlIdentity});
    for (int i = 0; i < count; ++i) {
        names_.push_back(ExtractFileName(list.Items(i), rules));
        const auto [at, added] = groups.emplace(names_.back(), static_cast<int>(members.size()));
        if (added) {
            members.emplace_back();
            claims_.emplace_back();
        }
        group_.push_back(at->second);
        members[static_cast<std::size_t>(at->second)].push_back(i);
    }
    // Groups in the order of their first entry; in each, spellings in the order met and the
    // entries of one spelling from the last.
    order_.reserve(static_cast<std::size_t>(count));
    for (const std::vector<int>& group : members) {
        std::vector<std::string> spellings;
        for (const int i : group)
            if (std::find(spellings.begin(), spellings.end(), names_[static_cast<std::size_t>(i)]) == spellings.end())
                spellings.push_back(names_[static_cast<std::size_t>(i)]);
        for (const std::string& spelling : spellings)
            for (auto it = group.rbegin(); it != group.rend(); ++it)
                if (names_[static_cast<std::size_t>(*it)] == spelling)
                    order_.push_back(*it);
    }
}

TPlacement TMediaPlacer::Place(int i, bool copied, const std::optional<TFileIdentity>& identity)
{
    if (!copied)
        return {};
    std::optional<TClaim>& claim = claims_[static_cast<std::size_t>(group_[static_cast<std::size_t>(i)])];
    const std::string& name = names_[static_cast<std::size_t>(i)];
    if (!claim) {
        claim = TClaim{name, i, identity};
        return {TPlace::Copy};
    }
    const bool sameFile = identity && identity == claim->identity;
    if (claim->entry < 0)
        return {sameFile ? TPlace::XMLFileItself : TPlace::XMLCopyName};
    if (claim->spelling == name) {
        // Two copies of one picture, in two folders: whichever stays, the game has it.
        bool same = sameFile;
        if (!same) {
            TExaminedFile mine(list_.Items(i)), theirs(list_.Items(claim->entry));
            same = SameBytes(mine, theirs);
        }
        return {TPlace::Namesake, claim->entry, same};
    }
    return {TPlace::CaseNamesake, claim->entry, sameFile};
}

void TMediaPlacer::Failed(int i)
{
    std::optional<TClaim>& claim = claims_[static_cast<std::size_t>(group_[static_cast<std::size_t>(i)])];
    if (claim && claim->entry == i)
        claim.reset();
}

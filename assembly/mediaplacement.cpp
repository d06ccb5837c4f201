// Placing each medium of a list in its media folder, and the namesakes that differ in case alone.

#include "mediaplacement.h"

#include <algorithm>
#include <map>

// An identity that cannot be had for the dropped spelling is a twin only when something still
// stands under that name; otherwise the kept spelling decides between Missing and None.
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
    // An optional holding an identity never equals an empty one, so a dropped spelling that
    // reaches a file while the kept one reaches none is a Twin.
    return dropped == IdentityOf(twin.kept) ? TTwinFinding::None : TTwinFinding::Twin;
}

std::string NearMissOfTwin(const TCaseTwin& twin)
{
    return ExtractFileName(twin.kept, TPathRules::Native());
}

namespace {

struct TLessIgnoringCase {
    bool operator()(const std::string& a, const std::string& b) const { return CompareTextIgnoringCase(a, b) < 0; }
};

} // namespace

// Group 0 is the XML file's name, claimed beforehand with entry -1, so any entry whose file name
// matches it, letter case ignored, meets that claim in Place.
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
    // The map folds letter case, so "Cat.png" and "cat.png" share one group, numbered in the order
    // of its first entry.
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
    // For entries a/Cat.png (0), b/cat.png (1), c/Cat.png (2): spellings Cat.png then cat.png, so
    // the order is 2, 0, 1, and entry 2 claims the name.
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
    // An entry that is not copied claims nothing, so the next namesake can still take the name.
    if (!copied)
        return {};
    std::optional<TClaim>& claim = claims_[static_cast<std::size_t>(group_[static_cast<std::size_t>(i)])];
    const std::string& name = names_[static_cast<std::size_t>(i)];
    if (!claim) {
        claim = TClaim{name, i, identity};
        return {TPlace::Copy};
    }
    // Both identities must be known to match; two unknown identities do not count as one file.
    const bool sameFile = identity && identity == claim->identity;
    if (claim->entry < 0)
        return {sameFile ? TPlace::XMLFileItself : TPlace::XMLCopyName};
    if (claim->spelling == name) {
        // Two copies of one picture, in two folders: whichever stays, the game has it.
        bool same = sameFile;
        // Only a namesake of the very same spelling is compared byte for byte; a CaseNamesake
        // keeps the identity test alone.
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
    // Only the claim held by `i` itself is released; the XML file's claim has entry -1 and is
    // never released.
    std::optional<TClaim>& claim = claims_[static_cast<std::size_t>(group_[static_cast<std::size_t>(i)])];
    if (claim && claim->entry == i)
        claim.reset();
}

// Identities of the editor's questions, moved along with them.
#include "questionidentity.h"

#include <algorithm>
#include <set>

// Takes `count` consecutive values from next_: with next_ at 5 and a count of 3 the result is {5,
// 6, 7} and next_ becomes 8; a count of 0 gives an empty list.
TQuestionIds TQuestionIdentities::Fresh(std::size_t count)
{
    TQuestionIds ids(count);
    for (TQuestionId& id : ids)
        id = next_++;
    return ids;
}

TQuestionIds TQuestionIdentities::Inserted(TQuestionIds ids, int at, std::size_t count)
{
    const TQuestionIds added = Fresh(count);
    // An `at` below 0 puts the new ones first, and one past the end appends them.
    ids.insert(ids.begin() + std::clamp<std::ptrdiff_t>(at, 0, std::ptrdiff_t(ids.size())), added.begin(),
               added.end());
    return ids;
}

TQuestionIds WithoutRows(TQuestionIds ids, const std::vector<int>& rows)
{
    // A set, so a row listed twice or out of range drops nothing extra.
    const std::set<int> gone(rows.begin(), rows.end());
    TQuestionIds kept;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!gone.count(int(i)))
            kept.push_back(ids[i]);
    return kept;
}

TQuestionIds Moved(TQuestionIds ids, int from, int to)
{
    // Either place out of range leaves the order unchanged.
    if (from < 0 || to < 0 || from >= int(ids.size()) || to >= int(ids.size()))
        return ids;
    const TQuestionId id = ids[from];
    ids.erase(ids.begin() + from);
    ids.insert(ids.begin() + to, id);
    return ids;
}

int RowOf(const TQuestionIds& ids, TQuestionId id)
{
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : int(found - ids.begin());
}

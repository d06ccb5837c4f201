// Which question is which across the edits: an identity for each question of the editor.
//
// A question's place changes with every add, delete, move and undo, and the document knows
// questions only by place. Work that takes a while (a recording, a conversion) is asked for a
// question and must land on that question, or on none once it is gone.
#pragma once

#include <cstdint>
#include <vector>

using TQuestionId = std::uint64_t;
using TQuestionIds = std::vector<TQuestionId>; // by the questions' order in the file

// Hands out identities that are never given twice, so that one from a file closed since, or
// from a question deleted, names nothing.
class TQuestionIdentities {
public:
    TQuestionIds Fresh(std::size_t count);
    // `ids` with `count` new questions standing from `at` on.
    TQuestionIds Inserted(TQuestionIds ids, int at, std::size_t count);

private:
    TQuestionId next_ = 1;
};

// `ids` without the questions at `rows`.
TQuestionIds WithoutRows(TQuestionIds ids, const std::vector<int>& rows);
// `ids` with the question at `from` moved to stand at `to`.
TQuestionIds Moved(TQuestionIds ids, int from, int to);
// Where the question `id` stands in `ids`; -1 once it is gone.
int RowOf(const TQuestionIds& ids, TQuestionId id);

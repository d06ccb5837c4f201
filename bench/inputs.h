// Inputs for the benchmarks, made here so that no data has to be fetched or kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A questions-like file of about `bytes` bytes: many "pregunta" elements with attributes,
// text with references, comments.
std::string MakeQuestionsInput(std::size_t bytes);
// A board-like file: the board's pictures and a few hundred pieces.
std::string MakeBoardInput();
// Elements that carry many attributes each.
std::string MakeAttributesInput();
// A deeply nested but legal file (within the reader's depth limit).
std::string MakeDeepInput();

// A questions file naming many media: `questions` short questions, each with a picture of
// its own and one of seven shared sounds, as a long quiz that names a file per question.
std::string MakeMediaQuestionsInput(int questions);
// The paths a scan of that file adds to a media list, in the order it adds them, under
// `folder`: a new entry per question and a repeat of one of seven.
std::vector<std::string> MakeMediaPaths(int questions, const std::string& folder);

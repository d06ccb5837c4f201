// Inputs for the benchmarks, made here so that no data has to be fetched or kept.
#pragma once

#include <cstddef>
#include <string>

// A questions-like file of about `bytes` bytes: many "pregunta" elements with attributes,
// text with references, comments.
std::string MakeQuestionsInput(std::size_t bytes);
// A board-like file: the board's pictures and a few hundred pieces.
std::string MakeBoardInput();
// Elements that carry many attributes each.
std::string MakeAttributesInput();
// A deeply nested but legal file (within the reader's depth limit).
std::string MakeDeepInput();

// Which input of a game is the first left empty.

#include "gameinputs.h"

#include <utility>

// Checks the five texts in TGameInput's order and returns the first that is empty; a text of
// blanks counts as filled, and nullopt means all five hold something.
std::optional<TGameInput> FirstEmptyInput(const TGameInputs& inputs)
{
    // The array's order is the order reported: with both the board file and the game name empty,
    // BoardFile is returned.
    const std::pair<TGameInput, const std::string*> texts[] = {
        {TGameInput::QuestionsFile, &inputs.questionsFile}, {TGameInput::BoardFile, &inputs.boardFile},
        {TGameInput::Engine, &inputs.engine},               {TGameInput::GameName, &inputs.gameName},
        {TGameInput::Destination, &inputs.destination},
    };
    for (const auto& [input, text] : texts)
        if (text->empty())
            return input;
    return std::nullopt;
}

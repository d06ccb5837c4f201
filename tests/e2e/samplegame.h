// The sample game's inputs for the end-to-end tests.
//
// Its two XML files, the media they name and the stand-in engine beside the CLI, as the
// window would hand them to game creation.
#pragma once

#include <string>

#include "gamecreation.h"

// Everything but the game's name, colour and player, which each test chooses.
TGameInputs SampleGameInputs(const std::string& destination);

// Where the running quelvor-cli lies: the engine and the browser player are found beside it.
#pragma once

#include <string>

// Empty when the system does not tell.
std::string ProgramFolder();

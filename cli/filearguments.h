// Files named on the command line.
#pragma once

#include <string>

// An XML file given on the command line, as the window holds a picked one: a full path. The
// media it names are looked for from its folder, so "q.xml" and "dir/q.xml" must give that
// folder alike, as the window does; its spelling is kept otherwise.
std::string XMLFileArgument(const std::string& given);

// The commands of quelvor-cli.
//
// The commands of quelvor-cli. Each takes the arguments after its own name and returns the
// process's exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

using Args = std::vector<std::string>;

int RunTree(const Args& args, std::ostream& out, std::ostream& err);
int RunMedia(const Args& args, std::ostream& out, std::ostream& err);
int RunBuild(const Args& args, std::ostream& out, std::ostream& err);
int RunCheck(const Args& args, std::ostream& out, std::ostream& err);
int RunPlay(const Args& args, std::ostream& out, std::ostream& err);
int RunPublish(const Args& args, std::ostream& out, std::ostream& err);
int RunImport(const Args& args, std::ostream& out, std::ostream& err);

// Commands still to come; each says so rather than pretending to work.
#include "commands.h"

namespace {
int notYet(const char* name, std::ostream& err)
{
    err << "quelvor-cli: " << name << " is not available yet\n";
    return 2;
}
} // namespace

int RunMedia(const Args&, std::ostream&, std::ostream& err) { return notYet("media", err); }
int RunBuild(const Args&, std::ostream&, std::ostream& err) { return notYet("build", err); }
int RunCheck(const Args&, std::ostream&, std::ostream& err) { return notYet("check", err); }

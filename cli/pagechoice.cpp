// Takes a game folder's only launch page, or says why there is none to take.

#include "pagechoice.h"

#include <vector>

#include "gamefolder.h"
#include "quoting.h"

bool TheOnlyPage(const std::string& folder, std::string& page, std::string& problem)
{
    const std::vector<std::string> pages = PagesIn(folder);
    if (pages.size() == 1) {
        page = pages.front();
        return true;
    }
    std::string names;
    for (const std::string& name : pages)
        names += " " + Quote(name);
    problem = pages.empty() ? "no .html page in " + Quote(folder) + "; name one as PAGE"
                            : "several pages in " + Quote(folder) + ":" + names + "; name one as PAGE";
    return false;
}

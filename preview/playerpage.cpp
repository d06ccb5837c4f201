// The player's settings script, and a page with the player and its settings added.

#include "playerpage.h"

#include "pageinsertion.h"
#include "playerfiles.h"

std::string PlayerConfigScript()
{
    return "<script>window.RufflePlayer=window.RufflePlayer||{};"
           "window.RufflePlayer.config={autoplay:\"on\",unmuteOverlay:\"hidden\",splashScreen:false};</script>";
}

std::string AddPlayerToPage(const std::string& page)
{
    const std::size_t own = page.find(PlayerScriptTag());
    if (own != std::string::npos)
        return InsertAt(page, own, PlayerConfigScript());
    // From the server's root, so that a page in a subfolder finds it too.
    return InsertBeforeHeadEnd(page, PlayerConfigScript() + "<script src=\"/" + PlayerFolderName + "/" +
                                         PlayerScriptName + "\"></script>");
}

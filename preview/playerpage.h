// What the preview server adds to a page it serves, so that the browser player starts the game.
//
// The player takes over the page's Flash object and starts the game at once.
#pragma once

#include <string>

// The player's settings: start playing without a click on a play button, and no overlay
// asking for one to unmute the sound.
std::string PlayerConfigScript();

// `page` as served: the settings, then the player's script from the server's own player
// folder, inserted before "</head>" (in a page without one, after its doctype and its <html>
// and <head> start tags). A page published with the player already loads it from the folder
// beside it; it gets only the settings, placed before its own script line.
std::string AddPlayerToPage(const std::string& page);

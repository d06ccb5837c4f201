// "Probar o xogo": the window's preview server, one game folder at a time.
//
// "Probar o xogo": the preview server of the window. It serves one game folder at a time and
// lives until the window closes, so that the browser can go on loading the game's files.
#pragma once

#include <memory>
#include <string>

#include "previewserver.h"

class TGamePreview {
public:
    // The address of `page` (below `folder`, with "/" between names) served with the player
    // in `playerFolder`. The server already serving `folder` is kept; one serving another
    // folder is stopped first. Raises EPreviewError when the server cannot start.
    std::string AddressOf(const std::string& folder, const std::string& page, const std::string& playerFolder);
    // Stops the server, if one runs; waits for its threads.
    void Stop() { server_.reset(); }

private:
    std::unique_ptr<TPreviewServer> server_;
};

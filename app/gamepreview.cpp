// The preview's address of a page: a server is started, or restarted for another game folder.

#include "gamepreview.h"

std::string TGamePreview::AddressOf(const std::string& folder, const std::string& page, const std::string& playerFolder)
{
    if (!server_ || !server_->Running() || server_->GameFolder() != folder) {
        server_.reset();
        auto server = std::make_unique<TPreviewServer>(folder, playerFolder);
        server->Start();
        server_ = std::move(server);
    }
    return server_->Address(page);
}

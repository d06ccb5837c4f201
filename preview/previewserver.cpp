#include "previewserver.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "contenttypes.h"
#include "playerfiles.h"
#include "playerpage.h"
#include "servedpath.h"

namespace fs = std::filesystem;

namespace {

// What goes out as HTML gets the player.
bool isPage(const std::string& type)
{
    return type.rfind("text/html", 0) == 0;
}

bool readWhole(const fs::path& file, std::string& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

void plain(httplib::Response& res, int status, const char* text)
{
    res.status = status;
    res.set_content(std::string(text) + "\n", "text/plain; charset=utf-8");
}

} // namespace

class TPreviewServer::TImpl {
public:
    TImpl(const std::string& gameFolder, const std::string& playerFolder)
        : gameFolder_(gameFolder), playerFolder_(playerFolder)
    {
        // Nothing a preview needs has a body; a client sending one gets no memory from us.
        server_.set_payload_max_length(64 * 1024);
        // Stop waits for every open connection; a browser keeps one open for the next
        // request, and closing the window must not wait long for it.
        server_.set_keep_alive_timeout(1);
        server_.set_read_timeout(1, 0);
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            return screen(req, res);
        });
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
        server_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            TPreviewRequest entry{req.method, req.path, res.status};
            std::function<void(const TPreviewRequest&)> log;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // A preview may run for hours: keep the latest only.
                if (requests_.size() == kKeptRequests)
                    requests_.pop_front();
                requests_.push_back(entry);
                log = log_;
            }
            if (log)
                log(entry);
        });
    }

    void setLog(std::function<void(const TPreviewRequest&)> log)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_ = std::move(log);
    }

    void start()
    {
        std::error_code ec;
        if (!fs::is_directory(gameFolder_, ec))
            throw EPreviewError(TPreviewFailure::NotAFolder, "Not a folder: \"" + gameFolder_ + "\"");
        const int port = server_.bind_to_any_port("127.0.0.1");
        if (port <= 0)
            throw EPreviewError(TPreviewFailure::NoFreePort, "Cannot listen on 127.0.0.1");
        port_ = port;
        ended_ = false;
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            ended_ = true;
        });
        // stop() is a no-op until the loop runs, so wait for it: a Stop right after Start
        // must not leave the thread listening for ever.
        while (!server_.is_running() && !ended_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (ended_ && !server_.is_running()) {
            thread_.join();
            port_ = 0;
            throw EPreviewError(TPreviewFailure::StoppedAtStart, "The preview server stopped as it started");
        }
    }

    void stop()
    {
        if (!thread_.joinable())
            return;
        server_.stop();
        thread_.join();
        port_ = 0;
    }

    bool running() const { return thread_.joinable() && !ended_; }
    int port() const { return port_; }

    std::vector<TPreviewRequest> requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return {requests_.begin(), requests_.end()};
    }

private:
    httplib::Server::HandlerResponse screen(const httplib::Request& req, httplib::Response& res)
    {
        if (req.method != "GET" && req.method != "HEAD") {
            res.set_header("Allow", "GET, HEAD");
            plain(res, 405, "Method Not Allowed");
            return httplib::Server::HandlerResponse::Handled;
        }
        // A page from elsewhere that gets a name of its own resolved to 127.0.0.1 must not
        // read the game through the author's browser.
        std::string host = req.get_header_value("Host");
        std::transform(host.begin(), host.end(), host.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::string port = ":" + std::to_string(port_);
        if (host != "127.0.0.1" + port && host != "localhost" + port) {
            plain(res, 403, "Forbidden");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    void serve(const httplib::Request& req, httplib::Response& res)
    {
        const std::string playerPrefix = std::string("/") + PlayerFolderName + "/";
        TServedPath served;
        if (!playerFolder_.empty() && req.path.rfind(playerPrefix, 0) == 0)
            served = ResolveServedPath(playerFolder_, req.path.substr(playerPrefix.size() - 1));
        else
            served = ResolveServedPath(gameFolder_, req.path);

        if (served.kind == TServedKind::Forbidden)
            return plain(res, 403, "Forbidden");
        if (served.kind == TServedKind::NotFound)
            return plain(res, 404, "Not Found");

        // Named as asked for: a symlink serves its target's bytes as the kind the page expects.
        const std::string asked = fs::path(req.path).filename().string();
        const std::string type = ContentTypeFor(asked);
        if (isPage(type)) {
            std::string bytes;
            if (!readWhole(served.file, bytes))
                return plain(res, 404, "Not Found");
            setCommonHeaders(res);
            res.set_content(AddPlayerToPage(bytes), type);
            return;
        }
        // Media may be large, and sounds are fetched in ranges: read only what is sent.
        auto in = std::make_shared<std::ifstream>(served.file, std::ios::binary);
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(served.file, ec);
        if (!*in || ec)
            return plain(res, 404, "Not Found");
        setCommonHeaders(res);
        res.set_content_provider(static_cast<std::size_t>(size), type,
                                 [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     char buffer[64 * 1024];
                                     in->clear();
                                     in->seekg(static_cast<std::streamoff>(offset));
                                     const std::size_t want = std::min(length, sizeof buffer);
                                     in->read(buffer, static_cast<std::streamsize>(want));
                                     const std::streamsize got = in->gcount();
                                     // A file cut short since its size was taken ends the answer.
                                     return got > 0 && sink.write(buffer, static_cast<std::size_t>(got));
                                 });
    }

    static void setCommonHeaders(httplib::Response& res)
    {
        // The author rebuilds and reloads: never show a stale copy.
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
    }

    const std::string gameFolder_;
    const std::string playerFolder_;
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> ended_{false};
    int port_ = 0;
    mutable std::mutex mutex_;
    static constexpr std::size_t kKeptRequests = 10000;
    std::deque<TPreviewRequest> requests_;
    std::function<void(const TPreviewRequest&)> log_;
};

TPreviewServer::TPreviewServer(std::string gameFolder, std::string playerFolder)
    : gameFolder_(std::move(gameFolder)), playerFolder_(std::move(playerFolder)),
      impl_(std::make_unique<TImpl>(gameFolder_, playerFolder_))
{
}

TPreviewServer::~TPreviewServer() { Stop(); }

void TPreviewServer::SetRequestLog(std::function<void(const TPreviewRequest&)> log) { impl_->setLog(std::move(log)); }

void TPreviewServer::Start()
{
    if (!impl_->running())
        impl_->start();
}

void TPreviewServer::Stop() { impl_->stop(); }

bool TPreviewServer::Running() const { return impl_->running(); }

int TPreviewServer::Port() const { return impl_->port(); }

std::string TPreviewServer::Address(const std::string& page) const
{
    return "http://127.0.0.1:" + std::to_string(Port()) + "/" + PercentEncodePath(page);
}

std::vector<TPreviewRequest> TPreviewServer::Requests() const { return impl_->requests(); }

std::string PercentEncodePath(const std::string& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool ascii = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        if (ascii || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[byte >> 4]);
            encoded.push_back(digits[byte & 15u]);
        }
    }
    return encoded;
}

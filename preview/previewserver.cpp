// The preview server's I/O thread, its connections and limits, its request log, and its start.

#include "previewserver.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <list>
#include <system_error>
#include <thread>

#include "logqueue.h"
#include "playerpage.h"
#include "previewconnection.h"
#include "previewlimits.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace fs = std::filesystem;
using tcp = net::ip::tcp;
using namespace preview_limits;

namespace {

// The log's callbacks, shared with its writer thread, which may outlive the server when a
// callback never returns.
struct TLogSinks {
    std::mutex mutex;
    std::function<void(const TPreviewRequest&)> log;
    std::function<void(std::size_t)> notLogged;
};

// The listening socket and every connection, on one I/O thread, for one Start to Stop.
class TServing final : public TConnectionHost {
public:
    TServing(TServedFolders folders, std::function<void(const TPreviewRequest&)> answered)
        : folders_(std::move(folders)), answered_(std::move(answered))
    {
    }

    // Listens on a free port of 127.0.0.1; raises EPreviewError when there is none.
    int Listen()
    {
        beast::error_code ec;
        const tcp::endpoint loopback(net::ip::address_v4::loopback(), 0);
        acceptor_.open(loopback.protocol(), ec);
        if (!ec)
            acceptor_.bind(loopback, ec);
        if (!ec)
            acceptor_.listen(net::socket_base::max_listen_connections, ec);
        tcp::endpoint bound;
        if (!ec)
            bound = acceptor_.local_endpoint(ec);
        if (ec)
            throw EPreviewError(TPreviewFailure::NoFreePort, "Cannot listen on 127.0.0.1: " + ec.message());
        folders_.port = bound.port();
        accept();
        return folders_.port;
    }

    void Run()
    {
        for (;;) {
            try {
                io_.run();
                return;
            } catch (const std::exception& e) {
                // One connection's failure (memory, say) must not end the preview; the log
                // says what was dropped.
                dropped(e.what());
            } catch (...) {
                dropped("of an unknown kind");
            }
        }
    }

    // Logged, if the log can still take it: nothing may leave the I/O thread from here.
    void dropped(const char* what) noexcept
    {
        try {
            answered_({{}, {}, 0, std::string("a connection was dropped after an error: ") + what});
        } catch (...) {
        }
    }

    // Safe from any thread: Run returns as soon as the handler under way, if any, ends.
    void Interrupt() { io_.stop(); }

    // Once Run has returned: every connection and the listening socket close now.
    void CloseAll()
    {
        beast::error_code ec;
        acceptor_.close(ec);
        while (!connections_.empty())
            connections_.front()->Close();
    }

    const TServedFolders& Folders() const override { return folders_; }
    TPreparedPages& Pages() override { return pages_; }
    void Answered(const TPreviewRequest& request) override { answered_(request); }
    void Closed(TConnection& connection) override { connections_.erase(connection.place); }

private:
    void accept()
    {
        acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (!acceptor_.is_open())
                return;
            if (ec) {
                retry_.expires_after(kAcceptRetryDelay);
                retry_.async_wait([this](beast::error_code waited) {
                    if (!waited)
                        accept();
                });
                return;
            }
            if (makeRoom()) {
                auto connection = std::make_shared<TConnection>(std::move(socket), *this);
                connection->place = connections_.insert(connections_.end(), connection);
                connection->Start();
            } // else the new connection is refused: `socket` closes as it goes
            accept();
        });
    }

    // At the limit, the connection that has waited longest for a whole request header goes,
    // else the one idle longest; false when every one is answering, and the new one is refused.
    bool makeRoom()
    {
        if (connections_.size() < kMaxConnections)
            return true;
        using TStanding = TConnection::TStanding;
        TConnection* victim = nullptr;
        for (const auto& connection : connections_) {
            const TStanding standing = connection->Standing();
            if (standing == TStanding::Answering)
                continue;
            if (!victim || standing < victim->Standing() ||
                (standing == victim->Standing() && connection->WaitingSince() < victim->WaitingSince()))
                victim = connection.get();
        }
        if (!victim)
            return false;
        victim->Close();
        return true;
    }

    TServedFolders folders_;
    const std::function<void(const TPreviewRequest&)> answered_;
    TPreparedPages pages_{kPageBudgetBytes, AddPlayerToPage};
    // Before the I/O context: a connection's handlers, destroyed with the context, hold it.
    std::list<std::shared_ptr<TConnection>> connections_;
    net::io_context io_{1};
    tcp::acceptor acceptor_{io_};
    net::steady_timer retry_{io_};
};

} // namespace

class TPreviewServer::TImpl {
public:
    TImpl(const std::string& gameFolder, const std::string& playerFolder)
        : gameFolder_(gameFolder), playerFolder_(playerFolder)
    {
    }

    ~TImpl() { stop(); }

    void setLog(std::function<void(const TPreviewRequest&)> log, std::function<void(std::size_t)> notLogged)
    {
        std::lock_guard<std::mutex> lock(sinks_->mutex);
        sinks_->log = std::move(log);
        sinks_->notLogged = std::move(notLogged);
    }

    bool flushLog(std::chrono::milliseconds wait) { return !log_ || log_->Flush(wait); }

    void start()
    {
        std::error_code ec;
        if (!fs::is_directory(gameFolder_, ec))
            throw EPreviewError(TPreviewFailure::NotAFolder, "Not a folder: \"" + gameFolder_ + "\"");
        auto serving = std::make_unique<TServing>(TServedFolders{gameFolder_, playerFolder_, 0},
                                                  [this](const TPreviewRequest& request) { record(request); });
        const int port = serving->Listen();
        log_ = std::make_unique<TLogQueue<TPreviewRequest>>(
            kLogQueueCapacity,
            [sinks = sinks_](const TPreviewRequest& request) {
                std::function<void(const TPreviewRequest&)> log;
                {
                    std::lock_guard<std::mutex> lock(sinks->mutex);
                    log = sinks->log;
                }
                if (log)
                    log(request);
            },
            [sinks = sinks_](std::size_t count) {
                std::function<void(std::size_t)> notLogged;
                {
                    std::lock_guard<std::mutex> lock(sinks->mutex);
                    notLogged = sinks->notLogged;
                }
                if (notLogged)
                    notLogged(count);
            });
        serving_ = std::move(serving);
        port_ = port;
        ended_ = false;
        thread_ = std::thread([this, serving = serving_.get()] {
            serving->Run();
            ended_ = true;
        });
    }

    void stop()
    {
        if (!serving_)
            return;
        serving_->Interrupt();
        thread_.join();
        serving_->CloseAll();
        serving_.reset();
        port_ = 0;
        log_->Close(kLogDrainOnStop);
        log_.reset();
    }

    bool running() const { return serving_ && !ended_; }
    int port() const { return port_; }

    std::vector<TPreviewRequest> requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return {requests_.begin(), requests_.end()};
    }

private:
    // On the I/O thread, as each answer starts to go out.
    void record(const TPreviewRequest& request)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (requests_.size() == kKeptRequests)
                requests_.pop_front();
            requests_.push_back(request);
        }
        log_->Push(request);
    }

    const std::string gameFolder_;
    const std::string playerFolder_;
    const std::shared_ptr<TLogSinks> sinks_ = std::make_shared<TLogSinks>();
    std::unique_ptr<TLogQueue<TPreviewRequest>> log_;
    std::unique_ptr<TServing> serving_;
    std::thread thread_;
    std::atomic<bool> ended_{false};
    std::atomic<int> port_{0};
    mutable std::mutex mutex_;
    std::deque<TPreviewRequest> requests_;
};

TPreviewServer::TPreviewServer(std::string gameFolder, std::string playerFolder)
    : gameFolder_(std::move(gameFolder)), playerFolder_(std::move(playerFolder)),
      impl_(std::make_unique<TImpl>(gameFolder_, playerFolder_))
{
}

TPreviewServer::~TPreviewServer() { Stop(); }

void TPreviewServer::SetRequestLog(std::function<void(const TPreviewRequest&)> log,
                                   std::function<void(std::size_t)> notLogged)
{
    impl_->setLog(std::move(log), std::move(notLogged));
}

bool TPreviewServer::FlushRequestLog(std::chrono::milliseconds wait) { return impl_->flushLog(wait); }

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

// One client connection of the preview server.
//
// Requests are read one after another (pipelined ones too, answered in order), each within
// its deadlines, and answers sent as they are read from disk. Everything runs on the
// server's one I/O thread.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "previewanswer.h"

class TConnection;

// What a connection needs from its server.
class TConnectionHost {
public:
    virtual const TServedFolders& Folders() const = 0;
    virtual TPreparedPages& Pages() = 0;
    // Called once per answer, as it starts to go out.
    virtual void Answered(const TPreviewRequest& request) = 0;
    // Called once, when the connection closes; the host lets go of it then.
    virtual void Closed(TConnection& connection) = 0;

protected:
    ~TConnectionHost() = default;
};

class TConnection : public std::enable_shared_from_this<TConnection> {
public:
    using TClock = std::chrono::steady_clock;

    TConnection(boost::asio::ip::tcp::socket socket, TConnectionHost& host);

    void Start();
    // Closes the socket at once, whatever is under way; every pending operation ends.
    void Close();

    // Which connections a full server closes first for a new one: those that have not sent a
    // whole request yet (a local program can open hundreds, each with a few bytes of a
    // header), then those idle between requests (a browser opens another when it needs one).
    // One answering is never closed for another: the transfer under way is the author's.
    enum class TStanding { NoRequestYet, Idle, Answering };
    TStanding Standing() const;
    // Since when it has waited for its request, or been idle: the longest waiting go first.
    TClock::time_point WaitingSince() const { return idleSince_; }

    // Where the host keeps it, for Closed.
    std::list<std::shared_ptr<TConnection>>::iterator place;

private:
    enum class TState { Idle, ReadingHeader, Answering, Lingering };

    void awaitRequest();
    void readHeader();
    void onHeader(boost::beast::error_code ec);
    void send(TAnswer answer, bool keepOpen);
    void sendMore();
    void onSent(boost::beast::error_code ec);
    void linger();
    void discard();
    void setDeadline(TClock::time_point when);
    void watchDeadline();

    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer deadline_;
    TConnectionHost& host_;
    TState state_ = TState::Idle;
    TClock::time_point idleSince_;
    bool answeredOnce_ = false;
    bool closed_ = false;

    boost::beast::flat_buffer received_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;

    TAnswer answer_;
    bool keepOpen_ = false;
    std::string head_;           // the answer's head as sent
    std::vector<char> chunk_;    // the piece of the file being sent, or what a closing client still sends
};

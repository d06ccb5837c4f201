// One client connection's loop: read a header, answer, send the body, each within its deadline.

#include "previewconnection.h"

#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <sstream>

#include "previewlimits.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using namespace preview_limits;

TConnection::TConnection(tcp::socket socket, TConnectionHost& host)
    : socket_(std::move(socket)), deadline_(socket_.get_executor()), host_(host), idleSince_(TClock::now()),
      // Room for a header at the limit and one more read (Beast reads up to 64 KB at a time):
      // a header over the limit is refused before the buffer is full.
      received_(kMaxHeaderBytes + 64 * 1024)
{
}

void TConnection::Start()
{
    beast::error_code ec;
    // An answer goes out in pieces (head, then file): none may wait for the previous one's
    // acknowledgement.
    socket_.set_option(tcp::no_delay(true), ec);
    deadline_.expires_at(TClock::time_point::max());
    watchDeadline();
    awaitRequest();
}

TConnection::TStanding TConnection::Standing() const
{
    switch (state_) {
    case TState::Idle:
        return answeredOnce_ ? TStanding::Idle : TStanding::NoRequestYet;
    case TState::ReadingHeader:
        return TStanding::NoRequestYet;
    case TState::Lingering: // its answer is sent: what is left is the client's to read
        return TStanding::Idle;
    case TState::Answering:
        break;
    }
    return TStanding::Answering;
}

void TConnection::Close()
{
    if (closed_)
        return;
    const auto keep = shared_from_this();
    closed_ = true;
    beast::error_code ec;
    socket_.close(ec);
    deadline_.cancel();
    host_.Closed(*this);
}

// One wait at a time on the deadline timer, for as long as the connection is open: moving the
// deadline cancels the wait, which then waits again for the new one.
void TConnection::watchDeadline()
{
    deadline_.async_wait([self = shared_from_this()](beast::error_code) {
        if (self->closed_)
            return;
        if (self->deadline_.expiry() <= TClock::now())
            return self->Close();
        self->watchDeadline();
    });
}

void TConnection::setDeadline(TClock::time_point when)
{
    deadline_.expires_at(when);
}

void TConnection::awaitRequest()
{
    state_ = TState::Idle;
    idleSince_ = TClock::now();
    if (received_.size() > 0) // pipelined: the next request is here already
        return readHeader();
    setDeadline(idleSince_ + kIdleTimeout);
    // The header's deadline runs from its first byte, so wait for that byte first.
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
        if (self->closed_)
            return;
        if (ec)
            return self->Close();
        self->readHeader();
    });
}

void TConnection::readHeader()
{
    state_ = TState::ReadingHeader;
    setDeadline(TClock::now() + kHeaderDeadline);
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(kMaxHeaderBytes));
    // A body is never read (the connection ends after the answer instead), so its size is no
    // reason to refuse the header: a POST with a large one still gets 405 and Allow.
    parser_->body_limit(boost::none);
    http::async_read_header(socket_, received_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

void TConnection::onHeader(beast::error_code ec)
{
    if (closed_)
        return;
    if (ec) {
        const auto data = received_.data();
        const std::string_view received(static_cast<const char*>(data.data()), data.size());
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return send(AnswerUnreadable(http::status::request_header_fields_too_large, received), false);
        // Any other fault of the parser's is the request's; a client gone, or gone quiet
        // midway, leaves nobody to answer.
        const bool malformed = ec.category() == http::make_error_code(http::error::bad_method).category() &&
                               ec != http::error::end_of_stream && ec != http::error::partial_message;
        if (malformed)
            return send(AnswerUnreadable(http::status::bad_request, received), false);
        return Close();
    }
    TAnswer answer = Answer(parser_->get(), host_.Folders(), host_.Pages());
    // A body is never read: the connection ends after the answer instead.
    const bool keepOpen = answer.head.keep_alive() && parser_->is_done();
    if (!keepOpen)
        answer.head.keep_alive(false);
    parser_.reset();
    send(std::move(answer), keepOpen);
}

void TConnection::send(TAnswer answer, bool keepOpen)
{
    state_ = TState::Answering;
    answeredOnce_ = true;
    host_.Answered(answer.logged);
    answer_ = std::move(answer);
    keepOpen_ = keepOpen;
    std::ostringstream head;
    head << answer_.head.base();
    head_ = head.str();
    if (answer_.length > 0) {
        beast::error_code ec;
        answer_.file.seek(answer_.offset, ec);
        if (ec)
            return Close();
    }
    chunk_.clear();
    sendMore();
}

// The head, or the body from memory, or the next piece of the file; the first piece goes
// with the head.
void TConnection::sendMore()
{
    std::vector<net::const_buffer> pieces;
    if (!head_.empty())
        pieces.push_back(net::buffer(head_));
    if (!answer_.body.empty())
        pieces.push_back(net::buffer(answer_.body));
    if (answer_.page)
        pieces.push_back(net::buffer(*answer_.page));
    if (answer_.length > 0) {
        chunk_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(answer_.length, kSendChunkBytes)));
        beast::error_code ec;
        const std::size_t got = answer_.file.read(chunk_.data(), chunk_.size(), ec);
        // A file cut short since its size was taken cannot give what the head promised.
        if (ec || got == 0)
            return Close();
        answer_.length -= got;
        pieces.push_back(net::buffer(chunk_.data(), got));
    }
    setDeadline(TClock::now() + kSendStallTimeout);
    net::async_write(socket_, pieces, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onSent(ec); });
}

void TConnection::onSent(beast::error_code ec)
{
    if (closed_)
        return;
    if (ec)
        return Close();
    head_.clear();
    answer_.body.clear();
    answer_.page.reset();
    if (answer_.length > 0)
        return sendMore();
    answer_ = TAnswer();
    if (keepOpen_)
        return awaitRequest();
    linger();
}

// The answer ends the connection, but the client may still be sending (a body, the rest of a
// header too large): closing with its bytes unread would reset the connection, and the client
// could lose the answer. So the sending side closes, and what arrives is read and dropped
// until the client closes too or the time is up.
void TConnection::linger()
{
    state_ = TState::Lingering;
    idleSince_ = TClock::now();
    beast::error_code ec;
    socket_.shutdown(tcp::socket::shutdown_send, ec);
    if (ec)
        return Close();
    setDeadline(idleSince_ + kLingerTimeout);
    chunk_.resize(16 * 1024);
    discard();
}

void TConnection::discard()
{
    socket_.async_read_some(net::buffer(chunk_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (self->closed_)
            return;
        if (ec) // the client has closed too, or is gone
            return self->Close();
        self->discard();
    });
}

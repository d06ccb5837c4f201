// The bare HTTP client's sockets: connecting, sending, and reading answers back by their heads.

#include "rawhttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Opens an IPv4 TCP connection and returns its descriptor, or -1 if the socket cannot be made or
// the connection is refused; the socket is closed on a failed connect.
int connectTo(const std::string& address, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    // A five-second receive timeout makes recv fail instead of blocking for ever. Every read loop
    // here treats that failure as the end of the answer.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &peer.sin_addr);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The status line and fields of `raw`'s head, which ends at `headEnd`.
void readHead(const std::string& raw, std::size_t headEnd, TRawResponse& response)
{
    // The prefix "HTTP/1.1 " is 9 characters, so atoi reads the three status digits. Every caller
    // checks that prefix before calling.
    response.status = std::atoi(raw.c_str() + 9);
    // Starts just after the status line. Each field is then cut at the next CRLF until the head's
    // end is reached.
    std::size_t line = raw.find("\r\n") + 2;
    while (line < headEnd) {
        const std::size_t next = raw.find("\r\n", line);
        const std::string field = raw.substr(line, next - line);
        const std::size_t colon = field.find(':');
        if (colon != std::string::npos) {
            std::string name = field.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            // Leading spaces of the value are dropped but trailing ones are kept. A repeated field
            // name keeps its last value.
            const std::size_t value = field.find_first_not_of(' ', colon + 1);
            response.headers[name] = value == std::string::npos ? std::string() : field.substr(value);
        }
        line = next + 2;
    }
}

} // namespace

int OpenConnection(int port)
{
    return connectTo("127.0.0.1", port);
}

TRawResponse TakeResponse(std::string& raw, bool toHead)
{
    // The answer stays at status 0 and `raw` stays untouched while the head or the body is still
    // incomplete, so the caller can append more bytes and try again.
    TRawResponse response;
    const std::size_t headEnd = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos)
        return response;
    readHead(raw, headEnd, response);
    const auto length = response.headers.find("content-length");
    // An answer to HEAD carries the Content-Length of the body a GET would get, yet sends no body,
    // so its length is forced to 0; a missing Content-Length also counts as 0.
    const std::size_t bodySize = toHead || length == response.headers.end() ? 0 : std::stoull(length->second);
    // For example, a head whose blank line starts at offset 40, with a 7-byte body, needs at least
    // 40 + 4 + 7 = 51 bytes.
    if (raw.size() < headEnd + 4 + bodySize)
        return TRawResponse();
    response.body = raw.substr(headEnd + 4, bodySize);
    // Only this answer is erased, so the next pipelined answer now starts at offset 0.
    raw.erase(0, headEnd + 4 + bodySize);
    return response;
}

bool SendAll(int fd, const std::string& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<TRawResponse> ReadResponses(int fd, const std::vector<bool>& toHead, std::chrono::seconds wait)
{
    std::vector<TRawResponse> answers;
    std::string raw;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    char buffer[65536];
    for (;;) {
        // Takes as many whole answers as are already buffered. Each uses the HEAD flag at its own
        // index, since that index equals the number of answers taken so far.
        for (TRawResponse next; answers.size() < toHead.size() &&
                                (next = TakeResponse(raw, toHead[answers.size()])).status != 0;)
            answers.push_back(next);
        // The deadline is checked only between reads, so a blocked recv can add up to its
        // five-second timeout.
        if (answers.size() == toHead.size() || std::chrono::steady_clock::now() >= deadline)
            return answers;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0); // times out after five seconds
        if (n <= 0)
            return answers;
        raw.append(buffer, static_cast<std::size_t>(n));
    }
}

// All requests go out in one send, so the server sees them pipelined on a single connection.
int PipelinedHeads(int port, const std::string& target, int count)
{
    const int fd = connectTo("127.0.0.1", port);
    if (fd < 0)
        return 0;
    std::string requests;
    for (int i = 0; i < count; ++i)
        requests += "HEAD " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    int ok = 0;
    if (SendAll(fd, requests))
        for (const TRawResponse& answer : ReadResponses(fd, std::vector<bool>(static_cast<std::size_t>(count), true)))
            ok += answer.status == 200;
    ::close(fd);
    return ok;
}

bool Connects(const std::string& address, int port)
{
    const int fd = connectTo(address, port);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TRawResponse RawRequest(int port, const std::string& method, const std::string& target, const std::string& host,
                        const std::string& address, const std::string& extraHeaders)
{
    TRawResponse response;
    const int fd = connectTo(address, port);
    if (fd < 0)
        return response;
    // "Connection: close" makes the server close after answering, which ends the read loop. The
    // extra headers must each end in CRLF, and the last CRLF ends the head.
    const std::string request = method + " " + target + " HTTP/1.1\r\nHost: " +
                                (host.empty() ? "127.0.0.1:" + std::to_string(port) : host) +
                                "\r\nConnection: close\r\nContent-Length: 0\r\n" + extraHeaders + "\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string raw;
    char buffer[65536];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        raw.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);

    const std::size_t headEnd = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos)
        return response;
    readHead(raw, headEnd, response);
    // The body is everything after the head, not cut to Content-Length, so any stray bytes the
    // server sends show up in it.
    response.body = raw.substr(headEnd + 4);
    return response;
}

// A bare HTTP/1.1 client for the preview server's tests.
//
// The request target goes on the wire exactly as written, with no client library tidying it
// first.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

struct TRawResponse {
    int status = 0; // 0: no connection or no answer
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

// Sends "METHOD target HTTP/1.1" to `address`:`port` with the given Host header (the
// server's own when empty) and reads the whole answer.
TRawResponse RawRequest(int port, const std::string& method, const std::string& target,
                        const std::string& host = "", const std::string& address = "127.0.0.1",
                        const std::string& extraHeaders = "");

// True when a TCP connection to `address`:`port` is accepted.
bool Connects(const std::string& address, int port);

// An open connection to 127.0.0.1:`port` whose reads time out after five seconds; -1 when
// refused. The caller closes it.
int OpenConnection(int port);

// The first whole answer at the start of `raw`, taken out of it, its body as long as its
// Content-Length says (none for an answer to HEAD); status 0, and `raw` unchanged, while
// more is needed.
TRawResponse TakeResponse(std::string& raw, bool toHead = false);

// Sends all of `bytes` on `fd`; false when the connection fails first.
bool SendAll(int fd, const std::string& bytes);

// The answers read from `fd` until there are as many as `toHead` has entries (true for each
// asked with HEAD), the server closes, or `wait` runs out.
std::vector<TRawResponse> ReadResponses(int fd, const std::vector<bool>& toHead,
                                        std::chrono::seconds wait = std::chrono::seconds(10));

// `count` HEAD requests for `target`, sent at once on a connection of their own; how many were
// answered with 200.
int PipelinedHeads(int port, const std::string& target, int count);

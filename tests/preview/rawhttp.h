// A bare HTTP/1.1 client for the preview server's tests: the request target goes on the wire
// exactly as written, with no client library tidying it first.
#pragma once

#include <map>
#include <string>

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

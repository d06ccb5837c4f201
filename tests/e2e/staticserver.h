// A plain static web server for the tests, and Info-ZIP's unzip.
//
// It is plain, as a classroom or a school's web host is: Python's http.server on 127.0.0.1,
// serving a folder as it lies (no page rewritten, no settings added; .wasm as
// application/wasm), with its access log read back. Unzip unpacks a package as a tool of its
// own reads it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

class TStaticServer {
public:
    // Serves `root` on a free port of 127.0.0.1; its output goes to files in `scratch`.
    TStaticServer(const std::filesystem::path& root, const std::filesystem::path& scratch);
    ~TStaticServer();
    TStaticServer(const TStaticServer&) = delete;
    TStaticServer& operator=(const TStaticServer&) = delete;

    // False, with Failure() saying why, when the server did not start listening.
    bool Started() const { return port_ > 0; }
    const std::string& Failure() const { return failure_; }

    // The address of `path` (already percent-encoded, no leading slash).
    std::string Address(const std::string& path) const;
    // The decoded paths the server has answered a GET with 200, so far.
    std::set<std::string> Served() const;
    // The access log as written, for a failure's message.
    std::string Log() const;

    void Stop();

private:
    std::filesystem::path out_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string failure_;
};

// `text` with every byte outside [A-Za-z0-9-._~/] as %XX, as a browser asks for a path.
std::string PercentEncoded(const std::string& text);

// Unpacks `package` into `folder` with Info-ZIP's unzip; empty on success, else unzip's complaint.
std::string Unzip(const std::filesystem::path& package, const std::filesystem::path& folder);

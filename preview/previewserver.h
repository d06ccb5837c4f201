// The local preview: a small HTTP server that lets a browser play one built game folder.
// Browsers run the Flash emulator only for pages fetched over HTTP, not from file://.
//
// It listens on 127.0.0.1 alone, on a free port, and answers GET and HEAD only, with files of
// the game folder (read-only, never outside it) and, under /ruffle/, the browser player's
// files. Pages (.html) are sent with the player added; the files on disk are never changed.
// One thread serves every connection; what a client may hold is bounded (previewlimits.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

// Why the server could not start, for a front end to word in its own language.
enum class TPreviewFailure { NotAFolder, NoFreePort };

class EPreviewError : public std::runtime_error {
public:
    EPreviewError(TPreviewFailure kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    TPreviewFailure Kind() const { return kind_; }

private:
    TPreviewFailure kind_;
};

// One request answered; or, with status 0, no request but something the server had to give
// up, said in `note`.
struct TPreviewRequest {
    std::string method;
    std::string path; // decoded, without the query
    int status = 0;
    std::string note; // what the author should know about this answer, if anything
};

class TPreviewServer {
public:
    // `playerFolder` may be empty: /ruffle/ then comes from the game folder itself, as in a
    // game published with the player.
    TPreviewServer(std::string gameFolder, std::string playerFolder);
    ~TPreviewServer();
    TPreviewServer(const TPreviewServer&) = delete;
    TPreviewServer& operator=(const TPreviewServer&) = delete;

    // `log` is called with each request answered, in order, from a thread of the server's
    // own, so that a log that blocks (a terminal paused, a pipe nobody reads) never holds up
    // serving. When it falls too far behind, requests are dropped from it, and `notLogged`
    // is told how many, in their place. Requests() keeps them all the same. A log still
    // stuck when the server stops is left to return on its own: what it uses must outlive it.
    void SetRequestLog(std::function<void(const TPreviewRequest&)> log,
                       std::function<void(std::size_t)> notLogged = {});
    // Waits at most `wait` for the log to have been given every request answered so far;
    // true when it has.
    bool FlushRequestLog(std::chrono::milliseconds wait);

    // Starts listening; raises EPreviewError when the folder is not one or no port is free.
    // Does nothing when already running.
    void Start();
    // Closes every connection at once, whatever it is doing, and returns within a second;
    // safe to call when stopped. The log gets what is still queued if it takes it at once.
    void Stop();

    bool Running() const;
    int Port() const; // 0 when stopped
    const std::string& GameFolder() const { return gameFolder_; }

    // The address of `page`, a path relative to the game folder, percent-encoded.
    std::string Address(const std::string& page) const;

    // The requests answered so far, oldest first (the latest ten thousand).
    std::vector<TPreviewRequest> Requests() const;

private:
    class TImpl;
    std::string gameFolder_;
    std::string playerFolder_;
    std::unique_ptr<TImpl> impl_;
};

// `text` with every byte but letters, digits, "-._~" and "/" written as %XX.
std::string PercentEncodePath(const std::string& text);

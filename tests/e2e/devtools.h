// Headless Chromium for the end-to-end tests, driven over its DevTools pipe.
//
// The browser is the one the tests already install (Debian's chromium), started with no
// network but the page's, with a page in it to navigate and to ask what it shows.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

using TClock = std::chrono::steady_clock;

// QUELVOR_BROWSER, or Debian's Chromium; empty when there is none.
std::string FindBrowser();

// `text` as a JSON string literal.
std::string JsonString(const std::string& text);

// The text of the JSON string literal `literal`; empty when it is none.
std::string FromJsonString(const std::string& literal);

// The string value of the first `"field":"..."` in `message`; empty when there is none.
std::string StringField(const std::string& message, const std::string& field);

class TDevToolsBrowser {
public:
    // Starts `browser` headless, its profile and log in `scratch`.
    TDevToolsBrowser(const std::string& browser, const std::filesystem::path& scratch);
    ~TDevToolsBrowser();
    TDevToolsBrowser(const TDevToolsBrowser&) = delete;
    TDevToolsBrowser& operator=(const TDevToolsBrowser&) = delete;

    bool Started() const { return pid_ > 0; }
    // Why the last command got no answer, or why the browser did not start.
    const std::string& Failure() const { return failure_; }

    // Sends `method` with `params` (a JSON object), in `session` unless empty, and returns the
    // answer as received; empty when none came within `wait` (see Failure). Events are skipped.
    std::string Call(const std::string& method, const std::string& params = "{}", const std::string& session = {},
                     std::chrono::milliseconds wait = std::chrono::seconds(20));

    // A new page, attached: its session id, empty when it could not be made (see Failure).
    std::string NewPage();
    // Navigates the page of `session` to `url` and waits until it has loaded; empty on success,
    // else what went wrong.
    std::string Navigate(const std::string& session, const std::string& url);
    // The value of `expression` in the page, as JSON; empty when it failed or threw (see Failure).
    std::string Evaluate(const std::string& session, const std::string& expression,
                         std::chrono::milliseconds wait = std::chrono::seconds(10));

    // A click of the left button at (x, y) of the page's viewport, as the user's own: a gesture
    // that lets a page start sound. Empty on success, else what went wrong.
    std::string Click(const std::string& session, int x, int y);

    // Asks the browser to close, gives it a few seconds, then ends whatever is left of its
    // process group and reaps it.
    void Close();

    std::string Log() const;

private:
    std::filesystem::path logFile_;
    pid_t pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    int lastId_ = 0;
    std::string buffer_;
    std::string failure_;
};

// A write to the browser's pipe after it has gone must fail, not end the test program.
class TIgnoreSigpipe {
public:
    TIgnoreSigpipe();
    ~TIgnoreSigpipe();
    TIgnoreSigpipe(const TIgnoreSigpipe&) = delete;
    TIgnoreSigpipe& operator=(const TIgnoreSigpipe&) = delete;

private:
    void (*previous_)(int) = nullptr;
};

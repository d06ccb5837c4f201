// Deciding the preview server's answer to one request header, and the answer to a broken one.

#include "previewanswer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "byterange.h"
#include "contenttypes.h"
#include "examinedfile.h"
#include "playerfiles.h"
#include "previewlimits.h"
#include "servedpath.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;
using namespace preview_limits;

namespace {

// What goes out as HTML gets the player.
bool isPage(const std::string& type)
{
    return type.rfind("text/html", 0) == 0;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string cut(std::string_view text, std::size_t most)
{
    if (text.size() <= most)
        return std::string(text);
    return std::string(text.substr(0, most)) + "...";
}

std::string loggedPath(std::string_view path)
{
    return cut(path, kMaxLoggedPathBytes);
}

std::string loggedMethod(std::string_view method)
{
    return cut(method, kMaxLoggedMethodBytes);
}

TAnswer& plain(TAnswer& answer, http::status status, const char* text)
{
    answer.head.result(status);
    answer.head.set(http::field::content_type, "text/plain; charset=utf-8");
    answer.body = std::string(text) + "\n";
    answer.head.content_length(answer.body.size());
    return answer;
}

// A page from elsewhere that gets a name of its own resolved to 127.0.0.1 must not read the
// game through the author's browser.
bool namesUs(const http::request<http::empty_body>& request, int port)
{
    const std::string host = lowered(request[http::field::host]);
    const std::string suffix = ":" + std::to_string(port);
    return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

void fileAnswer(TAnswer& answer, const http::request<http::empty_body>& request, std::uint64_t size)
{
    answer.head.set(http::field::accept_ranges, "bytes");
    TByteRange range;
    const auto asked = request.find(http::field::range);
    // Without validators of ours, an If-Range can never match: the whole file then.
    if (asked != request.end() && request.find(http::field::if_range) == request.end())
        range = ParseRange(asked->value(), size);
    switch (range.kind) {
    case TRangeKind::Unsatisfiable: {
        beast::error_code ec;
        answer.file.close(ec);
        plain(answer, http::status::range_not_satisfiable, "Range Not Satisfiable");
        answer.head.set(http::field::content_range, "bytes */" + std::to_string(size));
        return;
    }
    case TRangeKind::Part:
        answer.head.result(http::status::partial_content);
        answer.head.set(http::field::content_range, "bytes " + std::to_string(range.first) + "-" +
                                                        std::to_string(range.last) + "/" + std::to_string(size));
        answer.offset = range.first;
        answer.length = range.last - range.first + 1;
        break;
    case TRangeKind::Whole:
        answer.head.result(http::status::ok);
        answer.length = size;
        break;
    }
    answer.head.content_length(answer.length);
}

} // namespace

TAnswer Answer(const http::request<http::empty_body>& request, const TServedFolders& folders, TPreparedPages& pages)
{
    TAnswer answer;
    answer.head.version(11);
    answer.head.keep_alive(request.version() >= 11 && request.keep_alive());
    const std::optional<std::string> path = RequestPath(request.target());
    answer.logged.method = loggedMethod(request.method_string());
    answer.logged.path = loggedPath(path ? *path : std::string_view(request.target()));
    const auto done = [&answer, &request]() -> TAnswer {
        answer.logged.status = static_cast<int>(answer.head.result_int());
        if (request.method() == http::verb::head) {
            answer.body.clear();
            answer.page.reset();
            answer.length = 0;
        }
        return std::move(answer);
    };

    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        answer.head.set(http::field::allow, "GET, HEAD");
        plain(answer, http::status::method_not_allowed, "Method Not Allowed");
        return done();
    }
    if (!namesUs(request, folders.port)) {
        plain(answer, http::status::forbidden, "Forbidden");
        return done();
    }
    if (!path) {
        plain(answer, http::status::bad_request, "Bad Request");
        return done();
    }

    const std::string playerPrefix = std::string("/") + PlayerFolderName + "/";
    const TServedPath served = !folders.player.empty() && path->rfind(playerPrefix, 0) == 0
                                   ? ResolveServedPath(folders.player, path->substr(playerPrefix.size() - 1))
                                   : ResolveServedPath(folders.game, *path);
    if (served.kind == TServedKind::Forbidden) {
        plain(answer, http::status::forbidden, "Forbidden");
        return done();
    }
    // What was resolved may have been swapped since for something else of the same name: a
    // FIFO, whose open would wait for a writer for ever, or a device. The examined file is
    // what is served, or nothing.
    std::optional<TExaminedFile> examined;
    if (served.kind == TServedKind::File)
        examined.emplace(served.file.string());
    if (!examined || examined->Kind() != TFileKind::Regular) {
        plain(answer, http::status::not_found, "Not Found");
        return done();
    }
    const struct stat info = examined->Status();
    const int fd = examined->ReleaseDescriptor();
    answer.file.native_handle(fd);
    const auto size = static_cast<std::uint64_t>(info.st_size);

    // Named as asked for: a symlink serves its target's bytes as the kind the page expects.
    const std::string type = ContentTypeFor(fs::path(*path).filename().string());
    answer.head.set(http::field::content_type, type);
    // The author rebuilds and reloads: never show a stale copy.
    answer.head.set(http::field::cache_control, "no-store");
    answer.head.set("X-Content-Type-Options", "nosniff");
    if (isPage(type) && size <= kMaxPageWithPlayerBytes) {
        // The player is added to the whole page, so a page ignores Range.
        TPreparedPages::TResult page = pages.Get(served.file.string(), fd, info);
        beast::error_code ec;
        answer.file.close(ec);
        switch (page.outcome) {
        case TPreparedPages::TOutcome::Unreadable:
            answer.head.erase(http::field::content_type);
            plain(answer, http::status::not_found, "Not Found");
            return done();
        case TPreparedPages::TOutcome::OverBudget:
            answer.head.erase(http::field::content_type);
            plain(answer, http::status::service_unavailable, "Service Unavailable");
            answer.head.set(http::field::retry_after, "1");
            answer.logged.note = "the pages being sent would hold over " +
                                 std::to_string(kPageBudgetBytes / (1024 * 1024)) + " MB: asked to try again";
            return done();
        case TPreparedPages::TOutcome::Ready:
            break;
        }
        answer.page = std::move(page.page);
        answer.head.result(http::status::ok);
        answer.head.content_length(answer.page->size());
        return done();
    }
    if (isPage(type))
        answer.logged.note = "a page over " + std::to_string(kMaxPageWithPlayerBytes / (1024 * 1024)) +
                             " MB: sent as it is on disk, without the player";
    // Media may be large, and sounds are fetched in ranges: only what is sent is read.
    fileAnswer(answer, request, size);
    return done();
}

TAnswer AnswerUnreadable(http::status status, std::string_view received)
{
    TAnswer answer;
    answer.head.version(11);
    answer.head.keep_alive(false);
    // What the request line says, as far as it came: "METHOD TARGET ...".
    const std::string_view line = received.substr(0, std::min(received.find("\r\n"), kMaxLoggedPathBytes + 64));
    const std::size_t space = line.find(' ');
    answer.logged.method = loggedMethod(line.substr(0, space));
    if (space != std::string_view::npos) {
        std::string_view target = line.substr(space + 1);
        target = target.substr(0, target.find(' '));
        const std::optional<std::string> path = RequestPath(target);
        answer.logged.path = loggedPath(path ? *path : target);
    }
    plain(answer, status, status == http::status::request_header_fields_too_large ? "Request Header Fields Too Large"
                                                                                    : "Bad Request");
    answer.logged.status = static_cast<int>(answer.head.result_int());
    return answer;
}

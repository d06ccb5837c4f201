// What the preview server answers to one request, decided from its header alone.
//
// The answer is its head, and a body held in memory or a range of a file read as it is
// sent.
#pragma once

#include <boost/beast/core/file.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "preparedpages.h"
#include "previewserver.h"

struct TServedFolders {
    std::string game;
    std::string player; // may be empty: /ruffle/ then comes from the game folder
    int port = 0;       // the one a request's Host must name
};

struct TAnswer {
    boost::beast::http::response<boost::beast::http::empty_body> head;
    std::string body;                // follows the head, unless the file or the page does
    TPreparedPages::TPage page;      // when set: a page as served, shared with other answers
    boost::beast::file file;         // when open: `length` bytes from `offset` follow the head
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    TPreviewRequest logged;
};

// The answer to GET, HEAD or any other method, with pages from `pages`. Keeps the connection
// open when the request allows it.
TAnswer Answer(const boost::beast::http::request<boost::beast::http::empty_body>& request, const TServedFolders& folders,
               TPreparedPages& pages);

// The answer to a request whose header could not be read (400, or 431 when it was too large),
// logged with what `received` starts with; it ends the connection.
TAnswer AnswerUnreadable(boost::beast::http::status status, std::string_view received);

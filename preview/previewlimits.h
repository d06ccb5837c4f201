// The most the preview server grants one client.
//
// They keep anything on the machine (a stuck or hostile program, a tab left open) from
// stalling it, filling its memory, or keeping the window from closing. The author's browser
// on loopback stays far inside every one of them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace preview_limits {

// A request header, request line included; larger ones get 431 and the connection ends. A
// browser's request for a game file takes well under 2 KB (127.0.0.1 carries few cookies);
// this leaves room for long file names and keeps what one client can make the server hold small.
inline constexpr std::size_t kMaxHeaderBytes = 16 * 1024;

// From the first byte of a request to the end of its header. A browser sends a header in one
// piece, in milliseconds even on a loaded machine; a client still sending after this long is
// dripping it to hold the connection, and is closed.
inline constexpr std::chrono::seconds kHeaderDeadline{10};

// How long a connection may wait for its next request (or its first). While a game loads a
// browser reuses its connections within milliseconds; after that, a new one costs nothing on
// loopback, so idle ones are not worth keeping.
inline constexpr std::chrono::seconds kIdleTimeout{5};

// Connections open at once; beyond it, a new one closes the one that has waited longest for a
// whole request header, else the one idle longest, and is itself refused when every one is
// answering (TConnection::Standing). A browser opens six per host, so a few tabs and reloads
// stay far below, and the server's descriptors and memory stay bounded whatever connects.
inline constexpr std::size_t kMaxConnections = 256;

// How long an answer may make no progress because the client reads nothing. A browser that
// has buffered enough of a sound pauses reading for a while; one silent for this long has gone.
inline constexpr std::chrono::seconds kSendStallTimeout{30};

// After an answer that ends a connection whose client is still sending (a body, a header too
// large), its bytes are read and thrown away for this long before closing, so that the client
// reads the answer rather than a reset. Only bytes in flight need it: a second is plenty.
inline constexpr std::chrono::seconds kLingerTimeout{2};

// A page is read whole, to add the player, only up to this size; a larger .html is sent as it
// is on disk, without the player. A launch page is under 1 KB; a page the author has filled
// with inline pictures stays far below, and one answer never holds more than this in memory.
inline constexpr std::uintmax_t kMaxPageWithPlayerBytes = 8 * 1024 * 1024;

// The bytes held at once for pages read whole, across every answer under way. The same page,
// unchanged, is held once however many answers send it; past the budget, a page that would
// need more is answered 503, to be asked again shortly. Room for a few pages at the cap:
// many clients that ask for large pages and read nothing cannot fill the memory, while a
// launch page (under 1 KB) never meets it.
inline constexpr std::size_t kPageBudgetBytes = 32 * 1024 * 1024;
static_assert(kPageBudgetBytes >= 2 * kMaxPageWithPlayerBytes, "a page at the cap fits beside another");

// Media and large pages go out in pieces of this size, read from disk as they are sent.
inline constexpr std::size_t kSendChunkBytes = 64 * 1024;

// Requests waiting for a log sink that has fallen behind; more are dropped and counted. A
// game's page loads in about ten requests, so this rides out minutes of a terminal paused
// with Ctrl+S, while what the queue holds stays small (kMaxLoggedPathBytes a path).
inline constexpr std::size_t kLogQueueCapacity = 1024;

// The requests kept for Requests(): a preview may run for hours, so the latest only.
inline constexpr std::size_t kKeptRequests = 10000;

// A logged path longer than this is cut: no game file has a path near it.
inline constexpr std::size_t kMaxLoggedPathBytes = 2048;

// A logged method longer than this is cut likewise: a real one is a word of ten letters at
// most, but the parser takes any token, as long as the header. With the path's cut, it bounds
// what the kept requests can hold (kKeptRequests of them, a short note each) to a few tens of MB.
inline constexpr std::size_t kMaxLoggedMethodBytes = 32;

// How long Stop waits for a log sink to take what is still queued before leaving it behind.
inline constexpr std::chrono::milliseconds kLogDrainOnStop{200};

// The pause before accepting again when accepting fails (no descriptor left, say): without it
// the server would spin on the same failure.
inline constexpr std::chrono::milliseconds kAcceptRetryDelay{100};

} // namespace preview_limits

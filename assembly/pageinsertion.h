// Putting a line into an HTML page: the player's script, its settings, a classroom's runtime.
//
// The script and settings are the browser player's, the runtime a virtual classroom's. Pages
// are the author's as much as ours, so only what HTML allows is assumed of them.
#pragma once

#include <cstddef>
#include <string>

// `page` with `text` inserted just before its first "</head>" (letter case ignored). A page
// without one (HTML allows it) gets `text` at its start, but after its byte order mark,
// doctype, and <html> and <head> start tags, those it has.
std::string InsertBeforeHeadEnd(const std::string& page, const std::string& text);
// `page` with `text` put in at byte `at`, built in one piece: a page may be several MB.
std::string InsertAt(const std::string& page, std::size_t at, const std::string& text);

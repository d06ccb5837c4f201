// Reading an author's XML file: loaded, its root checked, and scanned only then.
//
// This is the one way the window's pickers, quelvor-cli and the checks all read it: the file
// must start with the root its kind needs. One outcome for one file, whoever asks.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gameinputs.h"
#include "scans.h"
#include "xmlparser.h"

// Told of the root to scan, once the file is known to start with it.
using TXMLScan = std::function<void(TXMLFileKind kind, const TXMLNode& root)>;

// Loads `file` into `doc` and, when its first top-level node is the root `kind` needs (or, with
// no kind, the root of either), hands that root to `scan`. The reader's refusals and a file
// that cannot be read make the outcome NotLoaded; anything else the scan raises goes on. A
// questions root without attributes is scanned too, and names nothing; `unlisted` then says
// how many media it would have named.
TXMLRead ReadXMLFile(TXMLDoc& doc, const std::string& file, std::optional<TXMLFileKind> kind, const TXMLScan& scan);

// The same with the scan of the file's kind into `list`, its entries made from the file's
// folder; `source` is told of each entry.
TXMLRead ReadXMLFile(TXMLDoc& doc, const std::string& file, std::optional<TXMLFileKind> kind, TMediaList& list,
                     const TMediaSource& source = {}, const TPathRules& rules = TPathRules::Native());

// The same for `text`, the bytes of `file` as they were read already: what is judged is then
// exactly what the caller holds and goes on to use.
TXMLRead ReadXMLText(TXMLDoc& doc, const std::string& file, std::string_view text, std::optional<TXMLFileKind> kind,
                     TMediaList& list, const TMediaSource& source = {}, const TPathRules& rules = TPathRules::Native());

// What the document suites share: the lines an edit changed, and the scan of a saved file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editedxml.h"
#include "tempfolder.h"
#include "xmlfileread.h"

// The lines of a text, each with its own line end.
inline std::vector<std::string> LinesWithEnds(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = text.find('\n', at);
        const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The lines between the first and the last that differ: those `before` had there, and those
// `after` has in their place.
struct TChangedLines {
    std::vector<std::string> removed, added;
    bool operator==(const TChangedLines&) const = default;
};

inline TChangedLines ChangedLines(const std::string& before, const std::string& after)
{
    const std::vector<std::string> a = LinesWithEnds(before), b = LinesWithEnds(after);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    return {{a.begin() + static_cast<std::ptrdiff_t>(head), a.end() - static_cast<std::ptrdiff_t>(tail)},
            {b.begin() + static_cast<std::ptrdiff_t>(head), b.end() - static_cast<std::ptrdiff_t>(tail)}};
}

// Whether `after` is `before` with some run of its lines `lines.removed` given way to
// `lines.added`, and nothing else changed.
inline bool ReplacesLines(const std::string& before, const std::string& after, const TChangedLines& lines)
{
    const std::vector<std::string> a = LinesWithEnds(before), b = LinesWithEnds(after);
    for (std::size_t k = 0; k + lines.removed.size() <= a.size(); ++k) {
        if (!std::equal(lines.removed.begin(), lines.removed.end(), a.begin() + static_cast<std::ptrdiff_t>(k)))
            continue;
        std::vector<std::string> made(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(k));
        made.insert(made.end(), lines.added.begin(), lines.added.end());
        made.insert(made.end(), a.begin() + static_cast<std::ptrdiff_t>(k + lines.removed.size()), a.end());
        if (made == b)
            return true;
    }
    return false;
}

inline std::ostream& operator<<(std::ostream& out, const TChangedLines& c)
{
    for (const std::string& l : c.removed)
        out << "\n- " << ::testing::PrintToString(l);
    for (const std::string& l : c.added)
        out << "\n+ " << ::testing::PrintToString(l);
    return out;
}

// What the project's reader and scan list of the file at `path`, as the names the file
// writes (the folder taken off), sorted; the test fails when the reader refuses the file.
inline std::vector<std::string> ScannedNames(const std::string& path, TXMLFileKind kind)
{
    TXMLDoc doc;
    TMediaList list;
    const TXMLRead read = ReadXMLFile(doc, path, kind, list);
    EXPECT_EQ(read.outcome, TXMLPickOutcome::Scanned) << path << ": " << read.error << " at line " << read.line;
    const std::string folder = std::filesystem::path(path).parent_path().string() + "/";
    std::vector<std::string> names;
    for (const std::string& entry : list) {
        EXPECT_TRUE(entry.starts_with(folder)) << entry;
        names.push_back(entry.substr(folder.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Saves the document as `path`, and expects the reader and the scan to find there exactly
// the media its model holds.
template <typename Document>
void SaveAndExpectScan(Document& document, const std::string& path)
{
    TFailureReason reason;
    ASSERT_TRUE(document.File().Save(path, reason));
    EXPECT_FALSE(document.File().Unsaved());
    EXPECT_EQ(ReadTestFile(path), document.Bytes());
    EXPECT_EQ(ScannedNames(path, document.File().Kind()), Sorted(document.MediaNames())) << document.Bytes();
}

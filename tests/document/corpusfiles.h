// The XML texts the repository keeps for its reader's tests: the fuzz corpus and the reader's corpus.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tempfolder.h"

struct TCorpusText {
    std::string source; // where it comes from, for messages
    std::string bytes;
};

namespace corpusdetail {
inline int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
// The reader corpus writes each input "quoted", with \\ \" \n \r \t and \xNN.
inline std::string unquote(const std::string& q)
{
    std::string out;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        if (q[i] != '\\') {
            out.push_back(q[i]);
            continue;
        }
        const char e = q[++i];
        if (e == 'n')
            out.push_back('\n');
        else if (e == 'r')
            out.push_back('\r');
        else if (e == 't')
            out.push_back('\t');
        else if (e == 'x') {
            out.push_back(static_cast<char>(hexValue(q[i + 1]) * 16 + hexValue(q[i + 2])));
            i += 2;
        } else
            out.push_back(e);
    }
    return out;
}
} // namespace corpusdetail

inline std::vector<TCorpusText> CorpusTexts()
{
    std::vector<TCorpusText> texts;
    for (const auto& entry : std::filesystem::directory_iterator(QUELVOR_FUZZ_CORPUS))
        texts.push_back({entry.path().string(), ReadTestFile(entry.path())});
    std::ifstream in(QUELVOR_READER_CORPUS, std::ios::binary);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.starts_with("in \""))
            texts.push_back({std::string(QUELVOR_READER_CORPUS) + ":" + std::to_string(number),
                             corpusdetail::unquote(line.substr(3))});
    }
    return texts;
}

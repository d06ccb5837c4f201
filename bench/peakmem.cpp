// quelvor-peakmem: loads files with one reader and exits, for the peak memory and time of a load.
//
// Loads files with one reader and exits: run under `/usr/bin/time -v` to read the peak
// memory of a whole load, or ask it for the user and system time a load takes. Also
// writes the generated inputs to files for that purpose.
//   quelvor-peakmem write-questions MB FILE
//   quelvor-peakmem write board|attributes|deep|media-questions FILE
//   quelvor-peakmem quelvor|pugixml FILE
//   quelvor-peakmem times quelvor|pugixml FILE LOADS
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include <sys/resource.h>

#include <pugixml.hpp>

#include "inputs.h"
#include "xmlparser.h"

namespace {

// One load into a new document, as the benchmarks do it; false when it fails.
bool load(const std::string& reader, const char* file)
{
    if (reader == "quelvor") {
        TXMLDoc doc;
        try {
            doc.LoadFromFile(file);
        } catch (const std::exception&) {
            return false;
        }
        return doc.Nodes().Count() > 0;
    }
    pugi::xml_document doc;
    return static_cast<bool>(doc.load_file(file));
}

double ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "write-questions") {
        std::ofstream out(argv[3], std::ios::binary);
        out << MakeQuestionsInput(static_cast<std::size_t>(std::atoi(argv[2])) << 20);
        return out ? 0 : 1;
    }
    if (argc == 4 && std::string(argv[1]) == "write") {
        // The other inputs of the benchmark, for profiling a load of each, and a long quiz
        // for quelvor-cli media.
        const std::string input = argv[2];
        std::string text;
        if (input == "board")
            text = MakeBoardInput();
        else if (input == "attributes")
            text = MakeAttributesInput();
        else if (input == "deep")
            text = MakeDeepInput();
        else if (input == "media-questions")
            text = MakeMediaQuestionsInput(300000); // 300,007 media, about 22 MB
        else
            return 2;
        std::ofstream out(argv[3], std::ios::binary);
        out << text;
        return out ? 0 : 1;
    }
    if (argc == 5 && std::string(argv[1]) == "times") {
        // User time is the reader's own work; system time is mostly the kernel handing out
        // fresh memory, page by page.
        const std::string reader = argv[2];
        const int loads = std::atoi(argv[4]);
        if ((reader != "quelvor" && reader != "pugixml") || loads < 1)
            return 2;
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        for (int i = 0; i < loads; ++i)
            if (!load(reader, argv[3]))
                return 1;
        getrusage(RUSAGE_SELF, &after);
        std::printf("%.2f %.2f %ld\n", (ms(after.ru_utime) - ms(before.ru_utime)) / loads,
                    (ms(after.ru_stime) - ms(before.ru_stime)) / loads, (after.ru_minflt - before.ru_minflt) / loads);
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: quelvor-peakmem write-questions MB FILE | quelvor-peakmem write board|attributes|deep|media-questions FILE\n"
                     "       | quelvor-peakmem quelvor|pugixml FILE\n"
                     "       | quelvor-peakmem times quelvor|pugixml FILE LOADS\n";
        return 2;
    }
    const std::string reader = argv[1];
    if (reader != "quelvor" && reader != "pugixml")
        return 2;
    if (!load(reader, argv[2]))
        return 1;
    std::cout << "loaded\n";
    return 0;
}

// Loads one file with one reader and exits: run under `/usr/bin/time -v` to read the peak
// memory of a whole load. Also writes the generated inputs to files for that purpose.
//   quelvor-peakmem write-questions MB FILE
//   quelvor-peakmem quelvor|pugixml FILE
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include <pugixml.hpp>

#include "inputs.h"
#include "xmlparser.h"

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "write-questions") {
        std::ofstream out(argv[3], std::ios::binary);
        out << MakeQuestionsInput(static_cast<std::size_t>(std::atoi(argv[2])) << 20);
        return out ? 0 : 1;
    }
    if (argc != 3) {
        std::cerr << "usage: quelvor-peakmem write-questions MB FILE | quelvor-peakmem quelvor|pugixml FILE\n";
        return 2;
    }
    const std::string reader = argv[1];
    if (reader == "quelvor") {
        TXMLDoc doc;
        doc.LoadFromFile(argv[2]);
        std::cout << doc.Nodes().Count() << " top-level nodes\n";
    } else if (reader == "pugixml") {
        pugi::xml_document doc;
        const auto result = doc.load_file(argv[2]);
        if (!result)
            return 1;
        std::cout << "loaded\n";
    } else {
        return 2;
    }
    return 0;
}

// quelvor-cli: the command-line companion of the Quelvor window.
#include <iostream>
#include <map>
#include <string>

#include "commands.h"

namespace {

using Command = int (*)(const Args&, std::ostream&, std::ostream&);

int usage(std::ostream& err)
{
    err << "usage: quelvor-cli COMMAND ARGS...\n"
           "commands:\n"
           "  tree FILE        show the tree the XML reader builds from FILE\n"
           "  media FILE       list the media a questions or board file names\n"
           "  check FILE...    check files before building a game: each fault the reader finds, and\n"
           "                   each missing media file, as FILE:LINE: warning: missing media \"NAME\"\n"
           "  build --questions FILE --board FILE --dest DIR [--engine FILE] [--name NAME] [--colour RRGGBB]\n"
           "        [--with-player]\n"
           "                   build a game folder, as \"Crear xogo\" does; with the player it also plays\n"
           "                   in today's browsers\n"
           "  play DIR [PAGE]  serve a built game on 127.0.0.1 and print the address to open in a\n"
           "                   browser, as \"Probar o xogo\" does; runs until interrupted\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, Command> commands{
        {"tree", &RunTree},
        {"media", &RunMedia},
        {"check", &RunCheck},
        {"build", &RunBuild},
        {"play", &RunPlay},
    };
    if (argc < 2)
        return usage(std::cerr);
    const auto it = commands.find(argv[1]);
    if (it == commands.end())
        return usage(std::cerr);
    const Args args(argv + 2, argv + argc);
    try {
        return it->second(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "quelvor-cli: " << e.what() << '\n';
        return 2;
    }
}

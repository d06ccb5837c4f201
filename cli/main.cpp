// quelvor-cli: the command-line companion of the Quelvor window.
#include <iostream>
#include <map>
#include <string>

#include "commands.h"
#include "quoting.h"

namespace {

using Command = int (*)(const Args&, std::ostream&, std::ostream&);

// The one statement of how to call the program: --help prints it, a usage error prints it
// after the problem, and the build turns it into the manual page (quelvor-cli.1), one section
// for each block that a line ending in a colon opens.
const char* const kUsage =
    "usage: quelvor-cli COMMAND ARGS...\n"
    "       quelvor-cli --help | help | COMMAND --help\n"
    "       quelvor-cli --version\n"
    "commands:\n"
    "  tree FILE        show the tree the XML reader builds from FILE\n"
    "  media FILE       list the media a questions or board file names\n"
    "  check FILE...    check files before building a game\n"
    "  build --questions FILE --board FILE --dest DIR [--engine FILE] [--name NAME] [--colour RRGGBB]\n"
    "        [--with-player]\n"
    "                   build a game folder, as \"Crear xogo\" does; with the player it also plays\n"
    "                   in today's browsers\n"
    "  play DIR [PAGE]  serve a built game on 127.0.0.1 and print the address to open in a\n"
    "                   browser, as \"Probar o xogo\" does; runs until interrupted\n"
    "  publish DIR [PAGE] (--scorm FILE | --zip FILE)\n"
    "                   package the game whose launch page is PAGE (the one page in DIR unless\n"
    "                   named) with the browser player: a SCORM 1.2 package for the virtual\n"
    "                   classroom (Moodle: \"Engadir unha actividade ou un recurso\", \"Paquete\n"
    "                   SCORM\", the file), or a zip of one folder for a web host; a page opened\n"
    "                   by a double click does not play in today's browsers. Of the media\n"
    "                   folders only the files directly in them that the XML files name go in:\n"
    "                   other files (an earlier build's), folders, hidden files and files a\n"
    "                   stopped run left are left out and named. FILE is replaced only if it\n"
    "                   is an earlier package of Quelvor's\n"
    "  import FILE... --into FOLDER\n"
    "                   bring pictures and sounds into a game's media folder so that the\n"
    "                   engine shows and plays them: pictures turned upright by their\n"
    "                   orientation tag, shrunk to at most 1024 pixels on their longer side,\n"
    "                   and written as JPEG (PNG where transparent) when of a kind the engine\n"
    "                   cannot load (WebP, HEIC, TIFF, BMP...); one that already plays is\n"
    "                   copied as it is, without its metadata (EXIF, XMP, comments, text\n"
    "                   chunks); a picture cut short and a symbolic link are refused. Each gets\n"
    "                   a name every disk and the web take, unique in FOLDER with letter case\n"
    "                   ignored; the same bytes brought in twice are one file, and no file in\n"
    "                   FOLDER is replaced.\n"
    "                   Sounds (WAV, FLAC, Ogg, Opus, M4A/AAC, 3GP/AMR, MP3 and whatever else\n"
    "                   FFmpeg reads) likewise become MP3 of constant bit rate, mono, 44.1 kHz,\n"
    "                   64 kbit/s, with the silence at both ends cut to 0.15 s; an MP3 of\n"
    "                   constant bit rate at 44.1, 22.05 or 11.025 kHz that starts at once is\n"
    "                   copied as its frames alone, without ID3 or APE tags, and a silent one\n"
    "                   is refused\n"
    "exit status:\n"
    "  0  done: the file was read (tree, media), every file checks out (check), the game is\n"
    "     complete (build, publish), the server was stopped (play), every picture and sound was\n"
    "     brought in (import)\n"
    "  1  tree, media: the reader refused the file; check: a file has errors or neither root,\n"
    "     or names what a build would leave the game incomplete for: media that are missing,\n"
    "     cannot be read or cannot be loaded by the engine, a folder, a file from outside its\n"
    "     folder that is no picture or sound, a name the web cannot ask for, a namesake;\n"
    "     build: nothing was built (a game name with / \\ or :, or without a name; a page of\n"
    "     its name that is a source of the game or starts no game, the author's own), or the\n"
    "     launch page could not be written; publish: nothing was written (FILE is there and is\n"
    "     no earlier package: a link, a device, a folder, another file or zip; it would lie in\n"
    "     the game folder); import: no picture or sound was brought in\n"
    "  2  a usage error, or a file that cannot be read (tree, media), or an --into that is no\n"
    "     folder (import)\n"
    "  3  build: a game built but incomplete (a file missing, the engine the page loads among\n"
    "     them; a copy failed; an XML file that did not load or has another root; a questions\n"
    "     root without attributes that names media; a name that is a folder; a name differing\n"
    "     only in letter case or Unicode form from another; a copy replaced by a namesake; a\n"
    "     file that changed while it was copied; media the engine cannot load; a name the web\n"
    "     cannot ask for or with a control character); publish: a package written, but the\n"
    "     game lacks a file, or left one of its files out (a link leading out of the game\n"
    "     folder, a media folder that is a link to another, no regular file, a file that cannot\n"
    "     be read or changed while it was read, a name that is not UTF-8 or holds a control\n"
    "     character), the page hands the engine an XML file outside the game folder, or a name\n"
    "     the web cannot ask for; import: some files were brought in, others refused\n";

// For faults found before any command runs: the problem, then the whole usage text, on stderr with
// status 2; each command prints its own shorter usage instead.
int usageError(const std::string& problem)
{
    std::cerr << "quelvor-cli: " << problem << '\n' << kUsage;
    return 2;
}

} // namespace

// argv[1] picks the command from the table and every later word goes to it as Args; no option is
// parsed here beyond --help, help and --version in first place, and the command's return is the
// exit status.
int main(int argc, char** argv)
{
    // Called before anything is quoted, here or in a command.
    UseTheLocaleForQuoting();
    // Names are matched exactly, letter case kept: "Tree" is an unknown command.
    const std::map<std::string, Command> commands{
        {"tree", &RunTree},
        {"media", &RunMedia},
        {"check", &RunCheck},
        {"build", &RunBuild},
        {"play", &RunPlay},
        {"publish", &RunPublish},
        {"import", &RunImport},
    };
    // No command at all is a usage error with status 2, not the help text.
    if (argc < 2)
        return usageError("a command is required");
    // Only argv[1] is looked at for help and version: "quelvor-cli tree --version" hands --version
    // to tree as its FILE.
    const std::string name = argv[1];
    // Help goes to stdout with status 0, unlike a usage error, which sends the same text to stderr
    // with status 2.
    if (name == "--help" || name == "help") {
        std::cout << kUsage;
        return 0;
    }
    // QUELVOR_VERSION must be a string literal, since it is joined to the literals around it into
    // one.
    if (name == "--version") {
        std::cout << "quelvor-cli " QUELVOR_VERSION "\n";
        return 0;
    }
    // The command is looked up before its arguments are, so "quelvor-cli nosuch --help" is an
    // unknown command, not help.
    const auto it = commands.find(name);
    if (it == commands.end())
        return usageError("unknown command " + Quote(name));
    // argv[2] onward; with argc of 2 this is empty, and the command decides whether that is
    // enough.
    const Args args(argv + 2, argv + argc);
    // Only in first place: after that "--help" may be a file's name or an option's value.
    if (!args.empty() && args[0] == "--help") {
        // The help printed is the whole program's usage, not the command's own.
        std::cout << kUsage;
        return 0;
    }
    // A std::exception a command lets out, such as a filesystem error or a failed allocation, ends
    // with its message and status 2 instead of ending the program uncaught.
    try {
        return it->second(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Only the message follows the program's name; which command was running is not said.
        std::cerr << "quelvor-cli: " << e.what() << '\n';
        return 2;
    }
}

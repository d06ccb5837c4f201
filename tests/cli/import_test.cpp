// quelvor-cli import: pictures made in the test brought into a folder by the built program.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli_run.h"
#include "exfatdisk.h"
#include "testpictures.h"

namespace fs = std::filesystem;

namespace {

std::string picture(const ScratchDir& dir, const std::string& name, const QImage& image, const char* format)
{
    const std::string path = (dir.path() / name).string();
    EXPECT_TRUE(WritePicture(image, format, path)) << "Qt has no writer for " << format;
    return path;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CliImport, SaysForEachFileItsNewNameAndWhatWasDoneOrWhyItWasRefused)
{
    ScratchDir dir;
    fs::create_directory(dir.path() / "media");
    const std::string media = (dir.path() / "media").string();
    const std::string sideways = dir.write("Foto 1.JPG", SidewaysJPEG(QuadrantPicture(4032, 3024)));
    const std::string bmp = picture(dir, "Debuxo.bmp", QuadrantPicture(200, 100), "bmp");
    const std::string png = picture(dir, "logo.png", QuadrantPicture(100, 100, true), "png");
    const std::string text = dir.write("notas.txt", "nada\n");

    const CliResult some = RunCli({"import", sideways, bmp, png, text, "--into", media});
    EXPECT_EQ(some.status, 3) << some.err;
    EXPECT_EQ(LinesOf(some.out), (std::vector<std::string>{
                                     "\"" + sideways + "\" -> \"foto 1.jpg\": rotated, shrunk from 4032x3024 to 1024x768",
                                     "\"" + bmp + "\" -> \"debuxo.jpg\": converted from BMP to JPEG",
                                     "\"" + png + "\" -> \"logo.png\": copied as it is",
                                     "\"" + text + "\": refused: not a picture any decoder reads (its bytes say: unknown)",
                                 }));
    EXPECT_EQ(ReadFile(media + "/logo.png"), ReadFile(png));

    // Again: the same bytes are found, and nothing is added or replaced.
    const std::map<std::string, std::string> before = FilesUnder(media);
    const CliResult all = RunCli({"import", sideways, png, "--into", media});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(LinesOf(all.out)[1], "\"" + png + "\" -> \"logo.png\": the same bytes are already there");
    EXPECT_EQ(FilesUnder(media), before);

    const CliResult none = RunCli({"import", text, (dir.path() / "non-existe.jpg").string(), "--into", media});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(LinesOf(none.out).size(), 2u);
}

TEST(CliImport, UsageErrors)
{
    ScratchDir dir;
    const std::string photo = picture(dir, "a.jpg", QuadrantPicture(10, 10), "jpeg");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"import"},
             {"import", photo},
             {"import", "--into", dir.path().string()},
             {"import", photo, "--into"},
             {"import", photo, "--into", photo},
             {"import", photo, "--into", (dir.path() / "no-such-folder").string()},
         }) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.jpg"});
}

// A stick holds no unnamed files: the new file is written under a temporary name and renamed
// into place, never over the author's file of the name in another letter case.
TEST(CliImport, OntoARealExFatStickNothingIsReplacedAndNoTemporaryIsLeft)
{
    ScratchDir dir;
    TExFatDisk stick(dir.path());
    ASSERT_TRUE(stick.Mounted()) << stick.Failure();
    const fs::path media = stick.Folder() / "media";
    fs::create_directory(media);
    {
        std::ofstream(media / "GATO.jpg", std::ios::binary) << "the author's";
    }
    const std::string gato = picture(dir, "gato.webp", QuadrantPicture(640, 480), "webp");
    const CliResult r = RunCli({"import", gato, "--into", media.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(LinesOf(r.out), std::vector<std::string>{"\"" + gato + "\" -> \"gato (2).jpg\": converted from WebP to JPEG"});
    EXPECT_EQ(ReadFile(media / "GATO.jpg"), "the author's");
    EXPECT_EQ(namesIn(media), (std::vector<std::string>{"GATO.jpg", "gato (2).jpg"}));
}

} // namespace

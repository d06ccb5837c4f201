// Real pictures brought into a media folder: upright, small, of a kind the engine loads, and
// never over another file.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <filesystem>
#include <functional>

#include "mediakind.h"
#include "namerules.h"
#include "pictureimport.h"
#include "tempfolder.h"
#include "testpictures.h"

namespace {

// A folder of originals and a media folder beside it.
struct TImportFolders {
    TTempFolder root;
    std::string media;
    TImportFolders() : media(root / "media") { std::filesystem::create_directory(media); }

    std::string original(const std::string& name, const std::string& bytes) const
    {
        WriteTestFile(root.path() / name, bytes);
        return root / name;
    }
    std::string original(const std::string& name, const QImage& image, const char* format) const
    {
        const std::string path = root / name;
        EXPECT_TRUE(WritePicture(image, format, path)) << "Qt has no writer for " << format
                                                       << " (qt6-image-formats-plugins installed?)";
        return path;
    }
};

void expectNameTakenEverywhere(const std::string& name)
{
    EXPECT_FALSE(StickRefuses(name).has_value()) << name;
    EXPECT_FALSE(WebBreaks(name).has_value()) << name;
    EXPECT_EQ(name.find_first_of("&<>\"'"), std::string::npos) << name;
}

// What the engine will be given: a kind it loads, within the size, the right way up.
void expectPlays(const std::string& path, TMediaKind kind, int longestSide, bool upright = true)
{
    int error = 0;
    EXPECT_EQ(MediaKindOfFile(path, &error), kind) << path;
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false); // as the engine shows it: the tag, if any, ignored
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << path;
    EXPECT_LE(std::max(image.width(), image.height()), longestSide) << path;
    if (upright) {
        EXPECT_TRUE(ShowsQuadrantsUpright(image)) << path << " is not upright";
    }
}

struct TConversionCase {
    const char* what;
    const char* name;
    std::function<std::string(const TImportFolders&, const char*)> make;
    const char* expectedName;
    TMediaKind kind;
    const char* fromKind;
    bool rotated, shrunk, converted;
    int width, height;
};

TEST(PictureImport, EachKindBecomesOneTheEngineShowsUprightAndSmall)
{
    const TConversionCase cases[] = {
        {"a phone's photo held sideways", "IMG_0007.JPG",
         [](const TImportFolders& f, const char* n) { return f.original(n, SidewaysJPEG(QuadrantPicture(800, 600))); },
         "img_0007.jpg", TMediaKind::JPEG, "JPEG", true, false, false, 800, 600},
        {"a phone-sized photo", "Foto 1.JPG",
         [](const TImportFolders& f, const char* n) { return f.original(n, QuadrantPicture(4032, 3024), "jpeg"); },
         "foto 1.jpg", TMediaKind::JPEG, "JPEG", false, true, false, 1024, 768},
        {"a sideways phone-sized photo", "grande.jpg",
         [](const TImportFolders& f, const char* n) { return f.original(n, SidewaysJPEG(QuadrantPicture(4032, 3024))); },
         "grande.jpg", TMediaKind::JPEG, "JPEG", true, true, false, 1024, 768},
        {"a WebP", "gato.webp",
         [](const TImportFolders& f, const char* n) { return f.original(n, QuadrantPicture(640, 480), "webp"); },
         "gato.jpg", TMediaKind::JPEG, "WebP", false, false, true, 640, 480},
        {"a transparent WebP", "logo.webp",
         [](const TImportFolders& f, const char* n) { return f.original(n, QuadrantPicture(300, 200, true), "webp"); },
         "logo.png", TMediaKind::PNG, "WebP", false, false, true, 300, 200},
        {"a TIFF scan", "Mapa.tiff",
         [](const TImportFolders& f, const char* n) { return f.original(n, QuadrantPicture(1600, 1200), "tiff"); },
         "mapa.jpg", TMediaKind::JPEG, "TIFF", false, true, true, 1024, 768},
        {"a BMP", "debuxo.bmp",
         [](const TImportFolders& f, const char* n) { return f.original(n, QuadrantPicture(200, 100), "bmp"); },
         "debuxo.jpg", TMediaKind::JPEG, "BMP", false, false, true, 200, 100},
        {"a large PNG", "plano.png",
         [](const TImportFolders& f, const char* n) { return f.original(n, QuadrantPicture(2048, 1024, true), "png"); },
         "plano.png", TMediaKind::PNG, "PNG", false, true, false, 1024, 512},
        {"a HEIC from a phone", "IMG_2041.HEIC",
         [](const TImportFolders& f, const char* n) {
             std::string why;
             const std::string heic = HeicPicture(QuadrantPicture(1280, 960), why);
             EXPECT_FALSE(heic.empty()) << why;
             return f.original(n, heic);
         },
         "img_2041.jpg", TMediaKind::JPEG, "HEIF", false, true, true, 1024, 768},
    };
    for (const TConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TImportFolders folders;
        const std::string source = c.make(folders, c.name);
        const std::string before = ReadTestFile(source);
        const TPictureImport r = ImportPicture(source, folders.media);
        ASSERT_EQ(r.outcome, TImportOutcome::Written);
        EXPECT_EQ(r.name, c.expectedName);
        EXPECT_EQ(r.fromKind, c.fromKind);
        EXPECT_EQ(r.toKind, MediaKindName(c.kind));
        EXPECT_EQ(r.rotated, c.rotated);
        EXPECT_EQ(r.shrunk, c.shrunk);
        EXPECT_EQ(r.converted, c.converted);
        EXPECT_EQ(r.toWidth, c.width);
        EXPECT_EQ(r.toHeight, c.height);
        expectNameTakenEverywhere(r.name);
        expectPlays(folders.media + "/" + r.name, c.kind, PictureLongestSide);
        EXPECT_EQ(ReadTestFile(source), before) << "the original was changed";
        EXPECT_EQ(FolderNames(folders.media), std::vector<std::string>{r.name}) << "one file, nothing else";
    }
}

TEST(PictureImport, TheBoardsBackgroundKeepsMorePixels)
{
    const TImportFolders folders;
    const std::string source = folders.original("fondo.jpg", QuadrantPicture(4032, 3024), "jpeg");
    const TPictureImport r = ImportPicture(source, folders.media, BackgroundLongestSide);
    ASSERT_EQ(r.outcome, TImportOutcome::Written);
    EXPECT_EQ(r.toWidth, 1920);
    EXPECT_EQ(r.toHeight, 1440);
    expectPlays(folders.media + "/" + r.name, TMediaKind::JPEG, BackgroundLongestSide);
}

TEST(PictureImport, APictureThatAlreadyPlaysIsCopiedByteForByte)
{
    const TImportFolders folders;
    const std::string png = folders.original("Transparente.PNG", QuadrantPicture(400, 300, true), "png");
    const std::string jpeg = folders.original("pequena.jpeg", QuadrantPicture(1024, 768), "jpeg");
    for (const auto& [source, expectedName] :
         {std::pair{png, std::string("transparente.png")}, std::pair{jpeg, std::string("pequena.jpeg")}}) {
        const TPictureImport r = ImportPicture(source, folders.media);
        ASSERT_EQ(r.outcome, TImportOutcome::Copied) << source;
        EXPECT_EQ(r.name, expectedName);
        EXPECT_FALSE(r.rotated || r.shrunk || r.converted);
        EXPECT_EQ(ReadTestFile(folders.media + "/" + r.name), ReadTestFile(source));
    }
}

TEST(PictureImport, TheSameBytesBroughtInTwiceAreOneFile)
{
    const TImportFolders folders;
    const std::string photo = SidewaysJPEG(QuadrantPicture(800, 600));
    const std::string first = folders.original("Foto.JPG", photo);
    const std::string again = folders.original("copia da foto.jpg", photo);
    const std::string small = folders.original("icona.png", QuadrantPicture(64, 64), "png");

    const TPictureImport a = ImportPicture(first, folders.media);
    ASSERT_EQ(a.outcome, TImportOutcome::Written);
    const TPictureImport b = ImportPicture(again, folders.media);
    EXPECT_EQ(b.outcome, TImportOutcome::Reused);
    EXPECT_EQ(b.name, a.name);
    EXPECT_TRUE(b.rotated) << "what it would have done is still said";
    const TPictureImport c = ImportPicture(small, folders.media);
    const TPictureImport d = ImportPicture(small, folders.media);
    EXPECT_EQ(c.outcome, TImportOutcome::Copied);
    EXPECT_EQ(d.outcome, TImportOutcome::Reused);
    EXPECT_EQ(FolderNames(folders.media), (std::vector<std::string>{"foto.jpg", "icona.png"}));

    // The same bytes under a name the web breaks are no file to name again.
    WriteTestFile(folders.media + "/a#b.png", ReadTestFile(small));
    std::filesystem::remove(folders.media + "/icona.png");
    const TPictureImport e = ImportPicture(small, folders.media);
    EXPECT_EQ(e.outcome, TImportOutcome::Copied);
    EXPECT_EQ(e.name, "icona.png");
}

TEST(PictureImport, ANameTakenByOtherBytesInAnyLetterCaseGetsANewOneAndNothingIsOverwritten)
{
    const TImportFolders folders;
    WriteTestFile(folders.media + "/FOTO.jpg", "an author's own file");
    WriteTestFile(folders.media + "/foto (2).JPG", "another");
    const std::string source = folders.original("Foto.JPG", QuadrantPicture(320, 240), "jpeg");
    const TPictureImport r = ImportPicture(source, folders.media);
    ASSERT_EQ(r.outcome, TImportOutcome::Copied);
    EXPECT_EQ(r.name, "foto (3).jpg");
    EXPECT_EQ(ReadTestFile(folders.media + "/FOTO.jpg"), "an author's own file");
    EXPECT_EQ(ReadTestFile(folders.media + "/foto (2).JPG"), "another");
    EXPECT_EQ(ReadTestFile(folders.media + "/foto (3).jpg"), ReadTestFile(source));
}

TEST(PictureImport, WhatIsNoPictureIsRefusedAndNamedAndNothingIsWritten)
{
    const TImportFolders folders;
    struct TRefusalCase {
        std::string source;
        TImportRefusal refusal;
        std::string kind;
    };
    const TRefusalCase cases[] = {
        {folders.original("notas.txt", std::string("Preguntas do tema 3\n")), TImportRefusal::NotAPicture, "unknown"},
        {folders.original("son.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)), TImportRefusal::NotAPicture, "WAV"},
        {folders.original("baleira.png", std::string()), TImportRefusal::NotAPicture, "empty"},
        {folders.root / "non-existe.jpg", TImportRefusal::Unreadable, ""},
        {folders.root.path().string(), TImportRefusal::Unreadable, ""},
    };
    for (const TRefusalCase& c : cases) {
        const TPictureImport r = ImportPicture(c.source, folders.media);
        EXPECT_EQ(r.outcome, TImportOutcome::Refused) << c.source;
        EXPECT_EQ(r.refusal, c.refusal) << c.source;
        EXPECT_EQ(r.kind, c.kind) << c.source;
    }
    EXPECT_TRUE(FolderNames(folders.media).empty());
}

TEST(PictureImport, APictureCutShortIsRefusedWithoutAHalfWrittenFile)
{
    const TImportFolders folders;
    std::string webp;
    {
        const std::string whole = folders.original("whole.webp", QuadrantPicture(640, 480), "webp");
        webp = ReadTestFile(whole);
    }
    const std::string cut = folders.original("cortada.webp", webp.substr(0, webp.size() / 3));
    const TPictureImport r = ImportPicture(cut, folders.media);
    EXPECT_EQ(r.outcome, TImportOutcome::Refused);
    EXPECT_TRUE(FolderNames(folders.media).empty()) << "nothing half-made is left";
}

} // namespace

// Real pictures brought into a media folder: upright, small, of a kind the engine loads, and
// never over another file.
#include <gtest/gtest.h>

#include <QImage>
#include <QColorSpace>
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
    // Each test builds its own TImportFolders, so the media folder starts empty for every case and
    // the FolderNames checks see only what that case wrote. The originals live in root beside the
    // media folder, never inside it.
    TImportFolders() : media(root / "media") { std::filesystem::create_directory(media); }

    // Writes raw bytes as an original, for inputs built by hand, such as cut-short files, planted
    // metadata or HEIC, that no Qt writer makes.
    std::string original(const std::string& name, const std::string& bytes) const
    {
        WriteTestFile(root.path() / name, bytes);
        return root / name;
    }
    // Encodes the image through Qt in the given format. A missing writer plugin is reported as a
    // test failure, but the path is still returned, so the import that follows fails on its own as
    // well.
    std::string original(const std::string& name, const QImage& image, const char* format) const
    {
        const std::string path = root / name;
        EXPECT_TRUE(WritePicture(image, format, path)) << "Qt has no writer for " << format
                                                       << " (qt6-image-formats-plugins installed?)";
        return path;
    }
};

// Each name check returns an optional reason, and an empty one means the name passes. On top of
// both checks, the name must hold none of the characters that need escaping in markup.
void expectNameTakenEverywhere(const std::string& name)
{
    EXPECT_FALSE(StickRefuses(name).has_value()) << name;
    EXPECT_FALSE(WebBreaks(name).has_value()) << name;
    EXPECT_EQ(name.find_first_of("&<>\"'"), std::string::npos) << name;
}

// What the engine will be given: a kind it loads, within the size, the right way up.
void expectPlays(const std::string& path, TMediaKind kind, int longestSide, bool upright = true)
{
    // The error that MediaKindOfFile reports through is not looked at here; only the kind it
    // returns is compared.
    int error = 0;
    EXPECT_EQ(MediaKindOfFile(path, &error), kind) << path;
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false); // as the engine shows it: the tag, if any, ignored
    const QImage image = reader.read();
    // In a void helper, ASSERT returns from the helper only, so the caller's later expectations
    // still run.
    ASSERT_FALSE(image.isNull()) << path;
    // The longest side is bounded, not the width, so a portrait and a landscape picture share one
    // limit.
    EXPECT_LE(std::max(image.width(), image.height()), longestSide) << path;
    if (upright) {
        EXPECT_TRUE(ShowsQuadrantsUpright(image)) << path << " is not upright";
    }
}

// One imported picture and every report field ImportPicture must fill for it. make writes the
// original into the case's folders and returns its path; expectedName is the name in the media
// folder; fromKind is the source kind as the report names it; width and height are the size
// written.
struct TConversionCase {
    const char* what;
    const char* name;
    std::function<std::string(const TImportFolders&, const char*)> make;
    const char* expectedName;
    TMediaKind kind;
    const char* fromKind;
    // Which of the three changes the import reports making. Every case below sets at least one of
    // them, which is why each expects Written rather than Copied.
    bool rotated, shrunk, converted;
    int width, height;
};

TEST(PictureImport, EachKindBecomesOneTheEngineShowsUprightAndSmall)
{
    // Sizes scale to PictureLongestSide with the aspect kept, so 4032×3024, 1600×1200 and 1280×960
    // all become 1024×768, and 2048×1024 becomes 1024×512. The sideways 800×600 is stored turned,
    // as 600×800 pixels, and comes back as 800×600. A converted picture takes its new kind's
    // extension: .jpg when opaque, .png when it has alpha, as the two WebP cases show.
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
             // libheif may lack an HEVC encoder. In that case why says so, and the empty original
             // is refused, so the case fails at the outcome check with the reason already
             // reported.
             std::string why;
             const std::string heic = HeicPicture(QuadrantPicture(1280, 960), why);
             EXPECT_FALSE(heic.empty()) << why;
             return f.original(n, heic);
         },
         "img_2041.jpg", TMediaKind::JPEG, "HEIF", false, true, true, 1024, 768},
    };
    // Each case gets fresh folders, so the single-file check at the end sees only that case's
    // output.
    for (const TConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TImportFolders folders;
        const std::string source = c.make(folders, c.name);
        // The original's bytes are kept so the test can prove the import only reads its source.
        const std::string before = ReadTestFile(source);
        const TPictureImport r = ImportPicture(source, folders.media);
        // ASSERT ends the whole test at the first case that is not written, since the report
        // fields after it would mean nothing.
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
        // The written file is read as the engine shows it, with the orientation tag ignored. It is
        // therefore upright only if the import turned the pixels themselves.
        expectPlays(folders.media + "/" + r.name, c.kind, PictureLongestSide);
        EXPECT_EQ(ReadTestFile(source), before) << "the original was changed";
        // Nothing besides the picture, such as a temporary file, may be left in the media folder.
        EXPECT_EQ(FolderNames(folders.media), std::vector<std::string>{r.name}) << "one file, nothing else";
    }
}

TEST(PictureImport, TheBoardsBackgroundKeepsMorePixels)
{
    const TImportFolders folders;
    const std::string source = folders.original("fondo.jpg", QuadrantPicture(4032, 3024), "jpeg");
    // With BackgroundLongestSide as the limit, the same 4032×3024 photo becomes 1920×1440, where
    // the default limit gives 1024×768.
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
    // Both pictures are of a kind the engine loads and already within the default limit; 1024×768
    // sits exactly at it. So they are copied, and the name is only lower-cased, with .jpeg kept as
    // it was.
    const std::string jpeg = folders.original("pequena.jpeg", QuadrantPicture(1024, 768), "jpeg");
    for (const auto& [source, expectedName] :
         {std::pair{png, std::string("transparente.png")}, std::pair{jpeg, std::string("pequena.jpeg")}}) {
        const TPictureImport r = ImportPicture(source, folders.media);
        ASSERT_EQ(r.outcome, TImportOutcome::Copied) << source;
        EXPECT_EQ(r.name, expectedName);
        EXPECT_FALSE(r.rotated || r.shrunk || r.converted);
        // Byte equality is what proves a copy, since any re-encoding would change the bytes.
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
    // Here the same bytes come under another name. The import hands back the file it wrote before
    // instead of adding foto (2).jpg, even though that file holds turned pixels rather than these
    // bytes.
    const TPictureImport b = ImportPicture(again, folders.media);
    EXPECT_EQ(b.outcome, TImportOutcome::Reused);
    EXPECT_EQ(b.name, a.name);
    EXPECT_TRUE(b.rotated) << "what it would have done is still said";
    const TPictureImport c = ImportPicture(small, folders.media);
    // A copied picture is matched the same way, so the second import of the same PNG reuses
    // icona.png.
    const TPictureImport d = ImportPicture(small, folders.media);
    EXPECT_EQ(c.outcome, TImportOutcome::Copied);
    EXPECT_EQ(d.outcome, TImportOutcome::Reused);
    // Exactly two files remain: the repeated photo and the repeated icon added none.
    EXPECT_EQ(FolderNames(folders.media), (std::vector<std::string>{"foto.jpg", "icona.png"}));

    // The same bytes under a name the web breaks are no file to name again.
    WriteTestFile(folders.media + "/a#b.png", ReadTestFile(small));
    // With icona.png gone, the only file left with these bytes has a name the web breaks. The
    // import therefore copies again and may take the freed name back.
    std::filesystem::remove(folders.media + "/icona.png");
    const TPictureImport e = ImportPicture(small, folders.media);
    EXPECT_EQ(e.outcome, TImportOutcome::Copied);
    EXPECT_EQ(e.name, "icona.png");
}

TEST(PictureImport, ANameTakenByOtherBytesInAnyLetterCaseGetsANewOneAndNothingIsOverwritten)
{
    const TImportFolders folders;
    // Names count as taken in any letter case. FOTO.jpg blocks foto.jpg and foto (2).JPG blocks
    // foto (2).jpg, so the first free name is foto (3).jpg.
    WriteTestFile(folders.media + "/FOTO.jpg", "an author's own file");
    WriteTestFile(folders.media + "/foto (2).JPG", "another");
    const std::string source = folders.original("Foto.JPG", QuadrantPicture(320, 240), "jpeg");
    const TPictureImport r = ImportPicture(source, folders.media);
    // Copied, not Written, because a 320×240 JPEG already plays. The taken names hold other bytes,
    // so nothing is reused.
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
    // kind is how the report names what was found: unknown for text, WAV for a sound, empty for a
    // zero-length file. It is an empty string when the source could not be read at all, as for a
    // missing path or a folder.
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
    // Refusals of every kind leave the media folder empty.
    EXPECT_TRUE(FolderNames(folders.media).empty());
}

TEST(PictureImport, APictureCutShortIsRefusedWithoutAHalfWrittenFile)
{
    const TImportFolders folders;
    std::string webp;
    {
        // whole.webp stays among the originals, outside the media folder, so it cannot disturb the
        // empty check below.
        const std::string whole = folders.original("whole.webp", QuadrantPicture(640, 480), "webp");
        webp = ReadTestFile(whole);
    }
    // A third of the bytes, which cuts the WebP well inside its image data.
    const std::string cut = folders.original("cortada.webp", webp.substr(0, webp.size() / 3));
    const TPictureImport r = ImportPicture(cut, folders.media);
    EXPECT_EQ(r.outcome, TImportOutcome::Refused);
    EXPECT_TRUE(FolderNames(folders.media).empty()) << "nothing half-made is left";
}

} // namespace

namespace {

// Where the scan of a JPEG written by Qt starts: behind its SOS segment.
std::size_t scanStart(const std::string& jpeg)
{
    // The two bytes after the marker are the segment's big-endian length, which counts itself but
    // not the marker. For example, a length of 12 puts the scan at sos + 2 + 12.
    const std::size_t sos = jpeg.find("\xFF\xDA");
    return sos + 2 + ((static_cast<unsigned char>(jpeg[sos + 2]) << 8) | static_cast<unsigned char>(jpeg[sos + 3]));
}

TEST(PictureImport, APictureCutShortIsRefusedAsSuchNeverCopiedOrConverted)
{
    const TImportFolders folders;
    // The added noise keeps the compressed scan long, as the size check below requires, so the
    // cuts land inside image data rather than in headers.
    const std::string jpeg = EncodedPicture(DetailedPicture(1024, 768), "jpeg");
    const std::string sideways = SidewaysJPEG(DetailedPicture(640, 480));
    const std::string large = EncodedPicture(DetailedPicture(2400, 1800), "jpeg");
    const std::string png = EncodedPicture(DetailedPicture(300, 200), "png");
    std::string why;
    // The GIF comes from an outside command, which may be missing; why then carries its output.
    const std::string gif = GifPicture(QuadrantPicture(300, 200), folders.root / "", why);
    ASSERT_FALSE(gif.empty()) << why;
    ASSERT_GT(jpeg.size(), 100000u) << "the picture's scan is long, as a photo's is";
    struct TCutCase {
        const char* what;
        std::string bytes;
        const char* kind;
    };
    // A PNG that lacks only its end chunk loses 12 bytes: the chunk's length, type and CRC, with
    // no data. A GIF that lacks only its trailer loses its one final byte.
    const TCutCase cases[] = {
        {"a JPEG of which a tenth came", jpeg.substr(0, jpeg.size() / 10), "JPEG"},
        {"a JPEG that lacks only its end marker", jpeg.substr(0, jpeg.size() - 2), "JPEG"},
        {"a JPEG cut inside its header", jpeg.substr(0, 40), "JPEG"},
        {"a sideways JPEG, which would be turned", sideways.substr(0, sideways.size() / 2), "JPEG"},
        {"a large JPEG, which would be shrunk", large.substr(0, large.size() / 2), "JPEG"},
        {"a PNG cut in its image data", png.substr(0, png.size() / 2), "PNG"},
        {"a PNG that lacks only its end chunk", png.substr(0, png.size() - 12), "PNG"},
        {"a GIF cut in its image data", gif.substr(0, gif.size() / 2), "GIF"},
        {"a GIF that lacks only its trailer", gif.substr(0, gif.size() - 1), "GIF"},
    };
    // What makes the fault: Qt's decoder makes a picture of the first tenth all the same.
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(cases[0].bytes)).isNull());
    // Every case is written under the same name, cortada.jpg, whatever its kind. The reported kind
    // must therefore come from the bytes, not the extension, and each new original replaces the
    // last.
    for (const TCutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TPictureImport r = ImportPicture(folders.original("cortada.jpg", c.bytes), folders.media);
        EXPECT_EQ(r.outcome, TImportOutcome::Refused);
        EXPECT_EQ(r.refusal, TImportRefusal::CutShort);
        EXPECT_EQ(r.kind, c.kind);
        // Checked after every case, so no single case may leave a partial file.
        EXPECT_TRUE(FolderNames(folders.media).empty());
    }
}

// Whole by its markers, but with a restart marker where none was asked for: the decoder
// says the data is corrupt and makes what it can of it.
TEST(PictureImport, AJPEGTheDecoderFindsCorruptIsNotCopied)
{
    const TImportFolders folders;
    const std::string jpeg = EncodedPicture(DetailedPicture(640, 480), "jpeg");
    // This is the middle of the scan. For example, a scan starting at 600 in a 40600-byte file
    // puts it at 20600.
    const std::size_t middle = scanStart(jpeg) + (jpeg.size() - scanStart(jpeg)) / 2;
    std::string damaged = jpeg;
    damaged.insert(damaged.find_first_not_of('\xFF', middle), "\xFF\xD3", 2);
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(damaged)).isNull()) << "Qt decodes it all the same";
    const TPictureImport r = ImportPicture(folders.original("estragada.jpg", damaged), folders.media);
    EXPECT_EQ(r.outcome, TImportOutcome::Refused);
    // NotDecoded, not CutShort: the file ends properly, and it is the decoder's own report of
    // corrupt data that refuses it.
    EXPECT_EQ(r.refusal, TImportRefusal::NotDecoded);
    EXPECT_EQ(r.kind, "JPEG");
    EXPECT_TRUE(FolderNames(folders.media).empty());
    // The same picture undamaged comes in.
    EXPECT_EQ(ImportPicture(folders.original("sa.jpg", jpeg), folders.media).outcome, TImportOutcome::Copied);
}

// What a camera, a phone or an editor adds beside the picture, none of which the game needs.
const std::string kWhere = "GPS 42.8806 N 8.5449 W, Rua do Vilar 14";
const std::string kWho = "Autora: Uxia Pereira Lois";
const std::string kNote = "Foto do meu fillo no colexio";

// An APP1 segment in XMP form: a namespace identifier ended by a zero byte, whose length is given
// so that the byte is kept, then XML holding the author text.
std::string xmpSegment()
{
    return JpegSegment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta><dc:creator>" + kWho
                                 + "</dc:creator></x:xmpmeta>");
}

// Besides the planted texts, this looks for the markers each metadata kind carries in the file:
// the Exif header, the XMP namespace, the image-resource header, the PNG text, Exif and time chunk
// types, and the GIF XMP identifier. A stripped block is caught even when its text is compressed,
// as in zTXt.
void expectNothingPrivate(const std::string& bytes)
{
    for (const std::string& secret : {kWhere, kWho, kNote, std::string("Exif"), std::string("http://ns.adobe.com"),
                                      std::string("Photoshop 3.0"), std::string("tEXt"), std::string("zTXt"),
                                      std::string("iTXt"), std::string("eXIf"), std::string("tIME"), std::string("XMP Data")})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << "still holds " << secret;
}

TEST(PictureImport, ACopiedPictureLeavesItsMetadataBehindAndKeepsItsImageBytes)
{
    const TImportFolders folders;
    // Qt's writer puts the colour profile (ICC, in APP2 or iCCP) that decoding reads: it stays.
    QImage photo = QuadrantPicture(800, 600);
    // Setting sRGB makes Qt write an ICC profile. The import must keep that profile because
    // decoding reads it, and the assertion checks that it was written.
    photo.setColorSpace(QColorSpace::SRgb);
    const std::string jpeg = EncodedPicture(photo, "jpeg");
    ASSERT_NE(jpeg.find("ICC_PROFILE"), std::string::npos);
    const std::string png = EncodedPicture(QuadrantPicture(300, 200, true), "png");
    std::string why;
    const std::string gif = GifPicture(QuadrantPicture(300, 200), folders.root / "", why);
    ASSERT_FALSE(gif.empty()) << why;
    struct TMetadataCase {
        const char* what;
        const char* name;
        std::string bytes;
        std::string clean; // what the game gets: the very bytes the picture had before they were added
    };
    // The JPEG carries Exif, XMP, an APP13 resource block, a COM comment, an APP2 MPF segment and
    // bytes after the end marker. All of these must go while Qt's own APP2 ICC segment stays. The
    // PNG's eXIf data is the Exif segment less its 10 leading bytes.
    const TMetadataCase cases[] = {
        {"a camera's JPEG", "camara.jpg",
         WithJpegSegments(jpeg, {ExifSegment(kWhere), xmpSegment(), JpegSegment(0xED, std::string("Photoshop 3.0\0008BIM", 18) + kWho),
                                 JpegSegment(0xFE, kNote), JpegSegment(0xE2, std::string("MPF\0", 4) + kWhere)})
             + "a phone's second picture, behind the end: " + kWhere,
         jpeg},
        {"an editor's PNG", "editado.png",
         WithPngChunks(png, {PngChunk("tEXt", std::string("Author\0", 7) + kWho), PngCompressedText("Comment", kNote),
                             PngChunk("iTXt", std::string("Location\0\0\0gl\0\0", 15) + kWhere),
                             PngChunk("eXIf", ExifSegment(kWhere).substr(10)), PngChunk("tIME", std::string("\x07\xE8\x05\x11\x0A\x1E\x00", 7))}),
         png},
        {"a GIF with a comment and XMP", "debuxo.gif",
         WithGifBlocks(gif, {GifComment(kNote), GifApplication("XMP DataXMP", "<x:xmpmeta>" + kWho + "</x:xmpmeta>")}), gif},
    };
    for (const TMetadataCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TPictureImport r = ImportPicture(folders.original(c.name, c.bytes), folders.media);
        ASSERT_EQ(r.outcome, TImportOutcome::Copied);
        EXPECT_TRUE(r.metadataRemoved);
        // Stripping does not rename: the name stays as given, since it is already lower-case.
        EXPECT_EQ(r.name, c.name);
        const std::string kept = ReadTestFile(folders.media + "/" + r.name);
        // Equality with the untouched encoding shows that whole segments, chunks and blocks are
        // cut out while the remaining bytes are left as they were.
        EXPECT_TRUE(kept == c.clean) << "not the picture's own bytes: " << kept.size() << " bytes for " << c.clean.size();
        expectNothingPrivate(kept);
    }
    // With nothing to leave behind, a picture is copied byte for byte and says nothing was removed.
    const TPictureImport plain = ImportPicture(folders.original("simple.png", QuadrantPicture(64, 64), "png"), folders.media);
    EXPECT_EQ(plain.outcome, TImportOutcome::Copied);
    // metadataRemoved is true only when something was actually cut out.
    EXPECT_FALSE(plain.metadataRemoved);
}

// Qt's reader hands a JPEG's comments and a PNG's texts to the image, and its writers write
// them out again: a picture turned, shrunk or converted must carry none either.
TEST(PictureImport, APictureWrittenAnewCarriesNoMetadataEither)
{
    const TImportFolders folders;
    const std::string sideways = WithJpegSegments(SidewaysJPEG(QuadrantPicture(800, 600)), {xmpSegment(), JpegSegment(0xFE, kNote)});
    const std::string large = WithPngChunks(EncodedPicture(QuadrantPicture(2048, 1024, true), "png"),
                                            {PngChunk("tEXt", std::string("Author\0", 7) + kWho), PngChunk("tEXt", std::string("Comment\0", 8) + kNote),
                                             PngChunk("iTXt", std::string("Location\0\0\0gl\0\0", 15) + kWhere)});
    for (const auto& [name, bytes] : {std::pair{"deitada.jpg", sideways}, std::pair{"grande.png", large}}) {
        SCOPED_TRACE(name);
        const std::string source = folders.original(name, bytes);
        // Asserted first, so that a Qt which dropped the text by itself could not make the later
        // check pass trivially.
        ASSERT_FALSE(QImageReader(QString::fromStdString(source)).read().text().isEmpty()) << "Qt's reader keeps no text";
        const TPictureImport r = ImportPicture(source, folders.media);
        ASSERT_EQ(r.outcome, TImportOutcome::Written);
        const std::string written = ReadTestFile(folders.media + "/" + r.name);
        expectNothingPrivate(written);
        // The kind is read from the written bytes, since each picture here keeps its own kind.
        expectPlays(folders.media + "/" + r.name, MediaKindOfBytes(written), PictureLongestSide);
    }
}

// One rule for every file brought in: a link is not followed, and is said to be one.
TEST(PictureImport, ASymbolicLinkIsRefusedAsOneAndNotFollowed)
{
    const TImportFolders folders;
    const std::string photo = folders.original("foto.jpg", QuadrantPicture(320, 240), "jpeg");
    // One link points to a real picture and one dangles. Both must be refused alike, so the
    // refusal cannot depend on whether the target could be read.
    std::filesystem::create_symlink(photo, folders.root / "ligazon.jpg");
    std::filesystem::create_symlink(folders.root / "non-existe.jpg", folders.root / "rota.jpg");
    for (const char* link : {"ligazon.jpg", "rota.jpg"}) {
        const TPictureImport r = ImportPicture(folders.root / link, folders.media);
        EXPECT_EQ(r.outcome, TImportOutcome::Refused) << link;
        EXPECT_EQ(r.refusal, TImportRefusal::Unreadable) << link;
        // reason.kind is what tells a link apart from any other unreadable file.
        EXPECT_EQ(r.reason.kind, TFailureKind::SymbolicLink) << link;
    }
    EXPECT_TRUE(FolderNames(folders.media).empty());
}

} // namespace

// Real pictures made for the tests: a pattern that shows which way up a picture is.
#include "testpictures.h"

#include <libheif/heif.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace {

bool near(QRgb pixel, QRgb expected)
{
    // A tolerance of 60 per channel absorbs the changes lossy encoding makes. A quadrant of the
    // wrong colour differs by 255 in at least one channel, so it still fails.
    return std::abs(qRed(pixel) - qRed(expected)) < 60 && std::abs(qGreen(pixel) - qGreen(expected)) < 60
           && std::abs(qBlue(pixel) - qBlue(expected)) < 60;
}

} // namespace

std::string EncodedPicture(const QImage& image, const char* format)
{
    // Encodes in memory. An empty string means Qt had no writer for the format or the write
    // failed, and callers treat it as failure.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return {};
    return bytes.toStdString();
}

QImage QuadrantPicture(int width, int height, bool alpha)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QPainter painter(&image);
    // Source composition stores each colour's alpha as given instead of blending onto the
    // uninitialised image, so the green and white quadrants come out half transparent when alpha
    // is asked for.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // With odd sizes, the right and bottom quadrants take the extra pixel; a width of 5 gives 2
    // and 3.
    const int w = width / 2, h = height / 2;
    const int a = alpha ? 128 : 255;
    painter.fillRect(0, 0, w, h, QColor(255, 0, 0));
    painter.fillRect(w, 0, width - w, h, QColor(0, 255, 0, a));
    painter.fillRect(0, h, w, height - h, QColor(0, 0, 255));
    painter.fillRect(w, h, width - w, height - h, QColor(255, 255, 255, a));
    return image;
}

bool ShowsQuadrantsUpright(const QImage& image)
{
    const int w = image.width(), h = image.height();
    // Each quadrant is sampled at its centre, a quarter of the way in, well away from the edges. A
    // turned or mirrored picture shows another colour at one or more of these points.
    return near(image.pixel(w / 4, h / 4), qRgb(255, 0, 0)) && near(image.pixel(3 * w / 4, h / 4), qRgb(0, 255, 0))
           && near(image.pixel(w / 4, 3 * h / 4), qRgb(0, 0, 255))
           && near(image.pixel(3 * w / 4, 3 * h / 4), qRgb(255, 255, 255));
}

bool WritePicture(const QImage& image, const char* format, const std::string& path)
{
    const std::string bytes = EncodedPicture(image, format);
    // False only when Qt could not encode, in which case nothing is written.
    if (bytes.empty())
        return false;
    std::ofstream(path, std::ios::binary) << bytes;
    return true;
}

std::string SidewaysJPEG(const QImage& upright)
{
    // Orientation 6 asks for a quarter turn to the right, so the stored pixels are turned left.
    const std::string jpeg = EncodedPicture(upright.transformed(QTransform().rotate(-90)), "jpeg");
    // APP1 "Exif": a big-endian TIFF header and one IFD holding one SHORT, Orientation (0x0112) = 6.
    const unsigned char exif[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,            // marker, length 34, "Exif\0\0"
        'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,                // TIFF header, IFD at 8
        0x00, 0x01,                                                  // one entry
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, // Orientation = 6
        0x00, 0x00, 0x00, 0x00,                                      // no next IFD
    };
    // After the start of image and Qt's JFIF segment, where cameras put theirs.
    std::size_t at = 2;
    // When byte 3 marks APP0, its length (counting the two length bytes, not the marker) is
    // skipped. For example, a length of 16 puts the Exif at 2 + 2 + 16 = 20.
    if (jpeg.size() > 6 && static_cast<unsigned char>(jpeg[3]) == 0xE0)
        at += 2 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
    return jpeg.substr(0, at) + std::string(reinterpret_cast<const char*>(exif), sizeof exif) + jpeg.substr(at);
}

std::string HeicPicture(const QImage& source, std::string& why)
{
    // RGB888 holds three bytes per pixel, the layout of libheif's interleaved RGB plane.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_error error = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    if (error.code != heif_error_Ok) {
        why = std::string("libheif has no HEVC encoder: ") + error.message;
        heif_context_free(context);
        return {};
    }
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image* picture = nullptr;
    heif_image_create(image.width(), image.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &picture);
    heif_image_add_plane(picture, heif_channel_interleaved, image.width(), image.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    // Rows are copied one by one because libheif's stride and Qt's line length may each exceed
    // width × 3.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(plane + std::size_t(y) * stride, image.constScanLine(y), std::size_t(image.width()) * 3);
    error = heif_context_encode_image(context, picture, encoder, nullptr, nullptr);
    std::string bytes;
    if (error.code == heif_error_Ok) {
        heif_writer writer{};
        writer.writer_api_version = 1;
        // A lambda without captures converts to the plain function pointer libheif takes. The
        // string to fill arrives through the user data pointer.
        writer.write = [](heif_context*, const void* data, size_t size, void* into) {
            static_cast<std::string*>(into)->append(static_cast<const char*>(data), size);
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
        };
        error = heif_context_write(context, &writer, &bytes);
    }
    // An encode error or a write error both end here, with an empty result.
    if (error.code != heif_error_Ok) {
        why = std::string("libheif could not encode: ") + error.message;
        bytes.clear();
    }
    heif_image_release(picture);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

QImage DetailedPicture(int width, int height)
{
    QImage image = QuadrantPicture(width, height);
    // A fixed seed gives the same noise on every run, so each encoding's size is the same from run
    // to run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> shade(-40, 40);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int d = shade(random);
            const QRgb p = line[x];
            // All three channels of a pixel move by the same amount, within ±40 and clamped, which
            // stays inside near()'s 60.
            line[x] = qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255), std::clamp(qBlue(p) + d, 0, 255));
        }
    }
    return image;
}

std::string JpegSegment(unsigned marker, const std::string& payload)
{
    // The length counts its own two bytes and the payload but not the marker, so a 10-byte payload
    // gives 12.
    const std::size_t length = payload.size() + 2;
    return std::string{char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)} + payload;
}

std::string ExifSegment(const std::string& where)
{
    // Big-endian TIFF: IFD0 at 8 with two entries, Orientation = 1 and ImageDescription, an
    // ASCII string kept behind the IFD.
    const std::string text = where + '\0';
    // 8 header bytes, a 2-byte entry count, two 12-byte entries and a 4-byte next-IFD offset put
    // the text at 38.
    const std::size_t textAt = 8 + 2 + 2 * 12 + 4;
    const auto be16 = [](unsigned v) { return std::string{char(v >> 8), char(v & 0xFF)}; };
    const auto be32 = [](std::size_t v) { return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)}; };
    std::string tiff = std::string("MM", 2) + be16(0x2A) + be32(8) + be16(2);
    // Entries go in ascending tag order. ASCII (type 2) is referred to by offset, with a count
    // that includes the ending zero byte.
    tiff += be16(0x010E) + be16(2) + be32(text.size()) + be32(textAt); // ImageDescription
    // SHORT (type 3) holds its value in the first two of the four value bytes.
    tiff += be16(0x0112) + be16(3) + be32(1) + be16(1) + be16(0);      // Orientation = 1
    tiff += be32(0) + text;
    return JpegSegment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

std::string WithJpegSegments(const std::string& jpeg, const std::vector<std::string>& segments)
{
    // Skips every APPn segment (markers 0xE0 to 0xEF) after SOI. The added segments therefore go
    // after JFIF, Exif and ICC segments and before the tables and frame.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF
           && (static_cast<unsigned char>(jpeg[at + 1]) & 0xF0) == 0xE0)
        at += 2 + ((static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]));
    std::string inserted;
    for (const std::string& segment : segments)
        inserted += segment;
    return jpeg.substr(0, at) + inserted + jpeg.substr(at);
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    const auto be32 = [](unsigned long v) { return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)}; };
    const std::string typeAndData = type + data;
    // The CRC covers the type and the data but not the length.
    const unsigned long crc = ::crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size()));
    return be32(data.size()) + typeAndData + be32(crc);
}

std::string PngCompressedText(const std::string& keyword, const std::string& text)
{
    // compressBound gives room for the worst case, and the buffer is then cut to what compress
    // actually used.
    uLongf size = compressBound(uLong(text.size()));
    std::string packed(size, '\0');
    ::compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()));
    packed.resize(size);
    // The keyword is followed by its zero separator and by compression method 0, then the deflated
    // text.
    return PngChunk("zTXt", keyword + std::string("\0\0", 2) + packed);
}

std::string WithPngChunks(const std::string& png, const std::vector<std::string>& chunks)
{
    // The 8-byte signature plus the IHDR chunk (4 length, 4 type, 13 data, 4 CRC) comes to 33
    // bytes, and chunks are put right after IHDR.
    const std::size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    std::string inserted;
    for (const std::string& chunk : chunks)
        inserted += chunk;
    return png.substr(0, afterHeader) + inserted + png.substr(afterHeader);
}

std::string GifPicture(const QImage& image, const std::string& scratchFolder, std::string& why)
{
    const std::string png = scratchFolder + "/for-gif.png", gif = scratchFolder + "/made.gif";
    if (!WritePicture(image, "png", png)) {
        why = "Qt wrote no PNG";
        return {};
    }
    // +set comment and -strip keep convert from writing comments or metadata of its own, so the
    // only blocks the tests find are the ones they plant.
    const std::string command = "convert '" + png + "' +set comment -strip '" + gif + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        why = "convert could not be started";
        return {};
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        why += buffer;
    // A nonzero status means convert failed, and its gathered output becomes the reason.
    if (::pclose(pipe) != 0) {
        why = "convert failed: " + why;
        return {};
    }
    std::ifstream in(gif, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WithGifBlocks(const std::string& gif, const std::vector<std::string>& blocks)
{
    std::string inserted;
    for (const std::string& block : blocks)
        inserted += block;
    // Blocks go just before the last byte, the trailer that ends the stream.
    return gif.substr(0, gif.size() - 1) + inserted + gif.substr(gif.size() - 1);
}

namespace {
// Data is split into sub-blocks of at most 255 bytes, each led by its length, with a zero-length
// block ending them. For example, 300 bytes become 255 and 45, then the terminator.
std::string subBlocks(const std::string& data)
{
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string piece = data.substr(at, 255);
        out += char(piece.size());
        out += piece;
    }
    return out + '\0';
}
} // namespace

std::string GifComment(const std::string& text) { return std::string("\x21\xFE", 2) + subBlocks(text); }

std::string GifApplication(const std::string& identifier, const std::string& data)
{
    // The application block holds an 8-byte identifier and a 3-byte code, 11 bytes in all, so
    // longer text is cut to 11.
    return std::string("\x21\xFF\x0B", 3) + identifier.substr(0, 11) + subBlocks(data);
}

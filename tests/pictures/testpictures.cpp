// Real pictures made for the tests: a pattern that shows which way up a picture is.
#include "testpictures.h"

#include <libheif/heif.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QPainter>

#include <cstring>
#include <fstream>

namespace {

bool near(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 60 && std::abs(qGreen(pixel) - qGreen(expected)) < 60
           && std::abs(qBlue(pixel) - qBlue(expected)) < 60;
}

std::string encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return {};
    return bytes.toStdString();
}

} // namespace

QImage QuadrantPicture(int width, int height, bool alpha)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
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
    return near(image.pixel(w / 4, h / 4), qRgb(255, 0, 0)) && near(image.pixel(3 * w / 4, h / 4), qRgb(0, 255, 0))
           && near(image.pixel(w / 4, 3 * h / 4), qRgb(0, 0, 255))
           && near(image.pixel(3 * w / 4, 3 * h / 4), qRgb(255, 255, 255));
}

bool WritePicture(const QImage& image, const char* format, const std::string& path)
{
    const std::string bytes = encoded(image, format);
    if (bytes.empty())
        return false;
    std::ofstream(path, std::ios::binary) << bytes;
    return true;
}

std::string SidewaysJPEG(const QImage& upright)
{
    // Orientation 6 asks for a quarter turn to the right, so the stored pixels are turned left.
    const std::string jpeg = encoded(upright.transformed(QTransform().rotate(-90)), "jpeg");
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
    if (jpeg.size() > 6 && static_cast<unsigned char>(jpeg[3]) == 0xE0)
        at += 2 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
    return jpeg.substr(0, at) + std::string(reinterpret_cast<const char*>(exif), sizeof exif) + jpeg.substr(at);
}

std::string HeicPicture(const QImage& source, std::string& why)
{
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
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(plane + std::size_t(y) * stride, image.constScanLine(y), std::size_t(image.width()) * 3);
    error = heif_context_encode_image(context, picture, encoder, nullptr, nullptr);
    std::string bytes;
    if (error.code == heif_error_Ok) {
        heif_writer writer{};
        writer.writer_api_version = 1;
        writer.write = [](heif_context*, const void* data, size_t size, void* into) {
            static_cast<std::string*>(into)->append(static_cast<const char*>(data), size);
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
        };
        error = heif_context_write(context, &writer, &bytes);
    }
    if (error.code != heif_error_Ok) {
        why = std::string("libheif could not encode: ") + error.message;
        bytes.clear();
    }
    heif_image_release(picture);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

// A picture decoded upright and shrunk, by Qt or, for HEIF, libheif, and encoded for the engine.
#include "picturecodec.h"

#include <libheif/heif.h>

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>

#include <QtGlobal>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

bool isHeif(std::string_view bytes)
{
    const heif_filetype_result kind =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.data()), int(std::min<std::size_t>(bytes.size(), 64)));
    return kind == heif_filetype_yes_supported;
}

std::string formatName(const QByteArray& qtFormat)
{
    const QByteArray f = qtFormat.toLower();
    if (f == "jpeg" || f == "jpg") return "JPEG";
    if (f == "png") return "PNG";
    if (f == "gif") return "GIF";
    if (f == "webp") return "WebP";
    if (f == "tif" || f == "tiff") return "TIFF";
    if (f == "bmp") return "BMP";
    return f.toUpper().toStdString();
}

bool turnsSides(QImageIOHandler::Transformations t) { return t & QImageIOHandler::TransformationRotate90; }

using THeifContext = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using THeifHandle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;
using THeifImage = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

// The primary image of a HEIF file; libheif applies its rotation and mirroring while decoding.
struct THeif {
    THeifContext context{heif_context_alloc(), &heif_context_free};
    THeifHandle handle{nullptr, &heif_image_handle_release};

    explicit THeif(std::string_view bytes)
    {
        if (!context
            || heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code
                   != heif_error_Ok)
            return;
        heif_image_handle* h = nullptr;
        if (heif_context_get_primary_image_handle(context.get(), &h).code == heif_error_Ok)
            handle.reset(h);
    }
};

TPictureFacts heifFacts(const THeif& heif)
{
    TPictureFacts facts;
    if (!heif.handle)
        return facts;
    facts.valid = true;
    facts.format = "HEIF";
    // The handle's size is the one shown, after its turns.
    facts.upright = QSize(heif_image_handle_get_width(heif.handle.get()), heif_image_handle_get_height(heif.handle.get()));
    facts.stored = facts.upright;
    return facts;
}

TDecodedPicture decodeHeif(std::string_view bytes, int longestSide)
{
    const THeif heif(bytes);
    TDecodedPicture out;
    const TPictureFacts facts = heifFacts(heif);
    if (!facts.valid)
        return out;
    const bool alpha = heif_image_handle_has_alpha_channel(heif.handle.get());
    heif_image* raw = nullptr;
    if (heif_decode_image(heif.handle.get(), &raw, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok)
        return out;
    const THeifImage image(raw, &heif_image_release);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || w <= 0 || h <= 0)
        return out;
    // Copied out of libheif's buffer, which goes with `image`.
    QImage decoded = QImage(pixels, w, h, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888).copy();
    const QSize fitted = FittedSize(decoded.size(), longestSide);
    if (fitted != decoded.size())
        decoded = decoded.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.image = std::move(decoded);
    out.format = facts.format;
    out.stored = facts.stored;
    out.upright = QSize(w, h);
    return out;
}

struct TQtReader {
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;

    explicit TQtReader(std::string_view bytes)
        : data(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())))
    {
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setAutoTransform(true);
        // A picture is judged by its bytes, not by a name it has none of here.
        reader.setDecideFormatFromContent(true);
    }
};

TPictureFacts qtFacts(TQtReader& r)
{
    TPictureFacts facts;
    if (!r.reader.canRead())
        return facts;
    facts.format = formatName(r.reader.format());
    facts.stored = r.reader.size();
    if (!facts.stored.isValid())
        return facts;
    facts.valid = true;
    const QImageIOHandler::Transformations t = r.reader.transformation();
    facts.rotated = t != QImageIOHandler::TransformationNone;
    facts.upright = turnsSides(t) ? facts.stored.transposed() : facts.stored;
    facts.animated = r.reader.supportsAnimation() && r.reader.imageCount() > 1;
    return facts;
}

// Qt's JPEG decoder tells of corrupt or cut-short data only in a logged warning, and hands back
// an image all the same, grey where the data failed. Its warnings are counted, and kept off the
// log, on the thread that decodes while it decodes; every other message goes on as before.
thread_local int tJpegWarnings = -1; // -1: this thread is not decoding
QtMessageHandler gEarlierHandler = nullptr;

void countJpegWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (tJpegWarnings >= 0 && type == QtWarningMsg && context.category
        && std::strcmp(context.category, "qt.gui.imageio.jpeg") == 0
        && (message.startsWith(QLatin1String("Corrupt JPEG data")) || message.startsWith(QLatin1String("Premature end")))) {
        ++tJpegWarnings;
        return;
    }
    gEarlierHandler(type, context, message);
}

// Reads the image, and says whether the decoder found its data damaged.
QImage readCountingDamage(QImageReader& reader, bool& damaged)
{
    static std::once_flag installed;
    std::call_once(installed, [] { gEarlierHandler = qInstallMessageHandler(countJpegWarnings); });
    tJpegWarnings = 0;
    QImage image = reader.read();
    damaged = tJpegWarnings > 0;
    tJpegWarnings = -1;
    return image;
}

} // namespace

QSize FittedSize(QSize size, int longestSide)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= longestSide || longer <= 0)
        return size;
    const double scale = double(longestSide) / longer;
    return QSize(std::max(1, int(std::lround(size.width() * scale))), std::max(1, int(std::lround(size.height() * scale))));
}

TPictureFacts PictureFactsOf(std::string_view bytes)
{
    if (isHeif(bytes))
        return heifFacts(THeif(bytes));
    TQtReader r(bytes);
    return qtFacts(r);
}

TDecodedPicture DecodePicture(std::string_view bytes, int longestSide)
{
    if (isHeif(bytes))
        return decodeHeif(bytes, longestSide);
    TDecodedPicture out;
    TPictureFacts facts;
    {
        TQtReader probe(bytes);
        facts = qtFacts(probe);
    }
    if (!facts.valid)
        return out;
    // A reader that has answered size() may have read past the header: a fresh one decodes.
    TQtReader r(bytes);
    // The scaled size is of the picture as stored, before it is turned.
    const QSize fitted = FittedSize(facts.stored, longestSide);
    if (fitted != facts.stored)
        r.reader.setScaledSize(fitted);
    bool damaged = false;
    QImage image = readCountingDamage(r.reader, damaged);
    if (image.isNull())
        return out;
    out.damaged = damaged;
    out.image = std::move(image);
    out.format = facts.format;
    out.stored = facts.stored;
    out.upright = facts.upright;
    out.rotated = facts.rotated;
    out.animated = facts.animated;
    return out;
}

bool UsesTransparency(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

std::string EncodePicture(const QImage& decoded, bool png)
{
    // The same pixels in an image of no texts: Qt's writers write every text an image has.
    QImage image(decoded.constBits(), decoded.width(), decoded.height(), decoded.bytesPerLine(), decoded.format());
    image.setColorTable(decoded.colorTable());
    image.setColorSpace(decoded.colorSpace());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, png ? "png" : "jpeg");
    bool written = false;
    if (png) {
        written = writer.write(image);
    } else {
        writer.setQuality(85);
        writer.setProgressiveScanWrite(false);
        writer.setOptimizedWrite(false);
        written = writer.write(image.convertToFormat(QImage::Format_RGB888));
    }
    return written ? bytes.toStdString() : std::string();
}

// A picture decoded upright and shrunk, by Qt or, for HEIF, libheif, and encoded for the engine.
#pragma once

#include <QImage>
#include <QSize>

#include <string>
#include <string_view>

struct TDecodedPicture {
    QImage image;         // upright, the longer side at most the limit; null when undecodable
    std::string format;   // what the decoder took it for: "JPEG", "WebP", "HEIF", "TIFF"...
    QSize stored;         // its size as stored, before turning
    QSize upright;        // its size once turned, before shrinking
    bool rotated = false; // its orientation tag asked for a turn or a mirror
    bool animated = false;
    bool damaged = false; // the decoder said its data is corrupt or ends early, and made what it could
};

// Only what the file's tags ask for and its size, without decoding the pixels: whether it needs
// any change. `valid` is false when no decoder takes it.
struct TPictureFacts {
    bool valid = false;
    std::string format;
    QSize stored;
    QSize upright;
    bool rotated = false;
    bool animated = false;
};
TPictureFacts PictureFactsOf(std::string_view bytes);

// Decodes `bytes`, turned by its orientation tag and shrunk so that its longer side is at most
// `longestSide`; the decoder shrinks while it decodes where it can (a JPEG by its DCT scaling).
TDecodedPicture DecodePicture(std::string_view bytes, int longestSide);

// Whether an image's alpha channel is used: some pixel not fully opaque.
bool UsesTransparency(const QImage& image);

// The size that fits `size` within `longestSide` on its longer side, keeping its proportions.
QSize FittedSize(QSize size, int longestSide);

// `image` encoded as a PNG, or else as a baseline JPEG of quality 85 (the engine's Flash player
// reads no progressive JPEG), with none of the texts a decoder gave it (Qt's writers would put a
// JPEG's comments or a PNG's text chunks back); empty when the encoder fails.
std::string EncodePicture(const QImage& image, bool png);

// Real pictures made for the tests: a pattern that shows which way up a picture is.
#pragma once

#include <QImage>

#include <string>

// A picture of four quadrants, red at the top left, green at the top right, blue at the bottom
// left and white at the bottom right; `alpha` makes its right half half transparent.
QImage QuadrantPicture(int width, int height, bool alpha = false);

// Whether `image` shows the quadrants the right way up (colours a JPEG keeps near enough).
bool ShowsQuadrantsUpright(const QImage& image);

// `image` encoded by Qt's writer of `format` ("jpeg", "png", "webp", "tiff", "bmp"), written to
// `path`; false when Qt has no writer for it.
bool WritePicture(const QImage& image, const char* format, const std::string& path);

// A JPEG as a phone writes one held sideways: the pixels stored turned a quarter to the left,
// with an EXIF orientation tag 6 asking the viewer to turn them back. Shown as the tag asks,
// it is `upright`.
std::string SidewaysJPEG(const QImage& upright);

// `image` encoded as HEIC by libheif's encoder; empty, with the reason in `why`, when libheif
// has no HEVC encoder.
std::string HeicPicture(const QImage& image, std::string& why);

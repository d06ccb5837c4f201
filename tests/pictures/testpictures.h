// Real pictures made for the tests: a pattern that shows which way up a picture is.
#pragma once

#include <QImage>

#include <string>
#include <vector>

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

// A photo's worth of detail over the quadrants: noise a JPEG cannot squeeze, so that its scan
// is long and a file cut short ends deep inside it.
QImage DetailedPicture(int width, int height);

// `image` encoded by Qt's writer of `format`; empty when Qt has none.
std::string EncodedPicture(const QImage& image, const char* format);

// A JPEG segment: the marker (0xE1 for APP1, 0xFE for a comment...), its length and `payload`.
std::string JpegSegment(unsigned marker, const std::string& payload);
// An EXIF APP1 segment as a camera writes one: Orientation 1 (upright), and a GPS position
// written out as text in its IFD's data, as `where`.
std::string ExifSegment(const std::string& where);
// `jpeg` with `segments` put behind its leading APP segments, where cameras and editors put theirs.
std::string WithJpegSegments(const std::string& jpeg, const std::vector<std::string>& segments);

// A PNG chunk of `type` and `data`, its checksum computed by zlib.
std::string PngChunk(const std::string& type, const std::string& data);
// A zTXt chunk: `text` under `keyword`, compressed by zlib.
std::string PngCompressedText(const std::string& keyword, const std::string& text);
// `png` with `chunks` put right behind its IHDR chunk.
std::string WithPngChunks(const std::string& png, const std::vector<std::string>& chunks);

// A GIF of `image`, written by ImageMagick's convert with no comment of its own; empty, with
// what convert said in `why`, when it cannot.
std::string GifPicture(const QImage& image, const std::string& scratchFolder, std::string& why);
// `gif` with `blocks` (extensions) put in front of its trailer.
std::string WithGifBlocks(const std::string& gif, const std::vector<std::string>& blocks);
// A GIF comment extension, and an application extension of `identifier` (11 bytes) holding `data`.
std::string GifComment(const std::string& text);
std::string GifApplication(const std::string& identifier, const std::string& data);

// Walking a JPEG's segments, a PNG's chunks or a GIF's blocks to their end marker, metadata left out.
#include "pictureparts.h"

#include <array>
#include <cstdint>

namespace {

// Reads one byte as 0 to 255, so a char above 0x7F is never sign-extended into the shifts below.
unsigned byteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// Four bytes read most significant first, as PNG stores a chunk's length and CRC: 00 00 00 0D
// gives 13.
unsigned long bigEndian32(std::string_view bytes, std::size_t at)
{
    return (static_cast<unsigned long>(byteAt(bytes, at)) << 24) | (byteAt(bytes, at + 1) << 16)
           | (byteAt(bytes, at + 2) << 8) | byteAt(bytes, at + 3);
}

// A result whose `withoutMetadata` stays empty; each Damaged or CutShort return goes through it,
// so only a Whole walk hands back bytes.
TPictureParts ended(TPictureShape shape)
{
    TPictureParts parts;
    parts.shape = shape;
    return parts;
}

// A JPEG's APPn segment that decoding reads: JFIF (and its thumbnail extension, JFXX), the ICC
// colour profile, Adobe's colour transform. Every other APPn is a camera's or an editor's note.
bool decodingReads(unsigned marker, std::string_view payload)
{
    if (marker == 0xE0)
        return payload.substr(0, 5) == std::string_view("JFIF\0", 5) || payload.substr(0, 5) == std::string_view("JFXX\0", 5);
    if (marker == 0xE2)
        return payload.substr(0, 12) == std::string_view("ICC_PROFILE\0", 12);
    if (marker == 0xEE)
        return payload.substr(0, 5) == "Adobe";
    return false;
}

// Copies SOI, then each segment that is not a comment or a note APPn, then EOI; the first fault
// ends the walk with no bytes.
TPictureParts jpegParts(std::string_view bytes)
{
    if (bytes.size() < 2 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != 0xD8)
        return ended(TPictureShape::Damaged);
    TPictureParts parts;
    parts.withoutMetadata.assign(bytes.substr(0, 2));
    std::size_t at = 2;
    for (;;) {
        if (at >= bytes.size())
            return ended(TPictureShape::CutShort);
        // Between segments only a marker may stand; any other byte means the walk has lost its
        // place.
        if (byteAt(bytes, at) != 0xFF)
            return ended(TPictureShape::Damaged);
        while (at < bytes.size() && byteAt(bytes, at) == 0xFF) // fill bytes before a marker
            ++at;
        if (at >= bytes.size())
            return ended(TPictureShape::CutShort);
        const unsigned marker = byteAt(bytes, at);
        ++at;
        // EOI ends the picture; any bytes after it are neither checked nor copied.
        if (marker == 0xD9) {
            parts.withoutMetadata += "\xFF\xD9";
            parts.shape = TPictureShape::Whole;
            return parts;
        }
        // A zero after 0xFF belongs only inside scan data, and a second SOI only at the start.
        if (marker == 0x00 || marker == 0xD8)
            return ended(TPictureShape::Damaged);
        // Restart markers and TEM are two bytes alone, so they are copied and the walk goes
        // straight on.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) { // no length follows these
            parts.withoutMetadata += '\xFF';
            parts.withoutMetadata += char(marker);
            continue;
        }
        if (at + 2 > bytes.size())
            return ended(TPictureShape::CutShort);
        // The length counts its own two bytes: a length of 16 leaves a payload of 14, and `at +=
        // length` lands just past the segment.
        const std::size_t length = (byteAt(bytes, at) << 8) | byteAt(bytes, at + 1);
        if (length < 2)
            return ended(TPictureShape::Damaged);
        if (at + length > bytes.size())
            return ended(TPictureShape::CutShort);
        const std::string_view payload = bytes.substr(at + 2, length - 2);
        // COM and every APPn that `decodingReads` does not claim are left out; every other
        // segment, SOS included, is copied with its marker.
        const bool metadata = marker == 0xFE || (marker >= 0xE0 && marker <= 0xEF && !decodingReads(marker, payload));
        if (!metadata) {
            parts.withoutMetadata += '\xFF';
            parts.withoutMetadata += char(marker);
            parts.withoutMetadata += bytes.substr(at, length);
        }
        at += length;
        // Only SOS is followed by entropy-coded data that has no length of its own.
        if (marker != 0xDA)
            continue;
        // The scan's entropy-coded data, kept as it is, runs to the next marker: inside it a 0xFF
        // is followed by a stuffed zero or a restart marker.
        const std::size_t scan = at;
        for (;;) {
            // Two bytes must remain to look for a marker, so data that ends with no closing marker
            // counts as cut short.
            if (at + 1 >= bytes.size())
                return ended(TPictureShape::CutShort);
            if (byteAt(bytes, at) != 0xFF) {
                ++at;
                continue;
            }
            const unsigned next = byteAt(bytes, at + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                at += 2;
                continue;
            }
            // In a run of 0xFF the walk moves one byte at a time, so it stops on the last 0xFF,
            // the one just before the marker.
            if (next == 0xFF) {
                ++at;
                continue;
            }
            // `at` now rests on the next marker's 0xFF, which the outer loop reads after this data
            // is copied.
            break;
        }
        parts.withoutMetadata += bytes.substr(scan, at - scan);
    }
}

// The table-driven CRC-32 that PNG stores after each chunk; the table is built once, on the first
// call.
std::uint32_t crc32(std::string_view bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

TPictureParts pngParts(std::string_view bytes)
{
    constexpr std::string_view signature("\x89PNG\r\n\x1A\n", 8);
    // A file shorter than the signature that matches its start, such as the five bytes
    // "\x89PNG\r", is cut short rather than damaged.
    if (bytes.substr(0, 8) != signature)
        return ended(bytes.size() < 8 && signature.substr(0, bytes.size()) == bytes ? TPictureShape::CutShort
                                                                                      : TPictureShape::Damaged);
    TPictureParts parts;
    parts.withoutMetadata.assign(signature);
    std::size_t at = 8;
    for (;;) {
        // Each chunk takes 12 bytes beyond its data: 4 of length, 4 of type and 4 of CRC.
        if (at + 8 > bytes.size())
            return ended(TPictureShape::CutShort);
        const unsigned long length = bigEndian32(bytes, at);
        // PNG allows a chunk length of at most 2^31 - 1.
        if (length > 0x7FFFFFFFul)
            return ended(TPictureShape::Damaged);
        if (at + 12 + length > bytes.size())
            return ended(TPictureShape::CutShort);
        const std::string_view typeAndData = bytes.substr(at + 4, 4 + length);
        // The CRC covers the type and data but not the length, and every chunk is checked, even
        // one that is then left out.
        if (crc32(typeAndData) != bigEndian32(bytes, at + 8 + length))
            return ended(TPictureShape::Damaged);
        const std::string_view type = typeAndData.substr(0, 4);
        // Only these text, Exif and time chunks are left out; every other chunk is copied whole,
        // CRC included.
        const bool metadata = type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "eXIf" || type == "tIME";
        if (!metadata)
            parts.withoutMetadata += bytes.substr(at, 12 + length);
        at += 12 + length;
        // IEND is copied before the walk ends, and anything after it is ignored.
        if (type == "IEND") {
            parts.shape = TPictureShape::Whole;
            return parts;
        }
    }
}

// The end of the data sub-blocks from `at` on, their zero-length terminator included; 0 when
// the file ends before it.
std::size_t subBlocksEnd(std::string_view bytes, std::size_t at)
{
    // Each sub-block is a size byte and that many bytes: sizes 3 then 0 starting at p return p +
    // 5. A real end is always past `at`, so 0 cannot be mistaken for one.
    while (at < bytes.size()) {
        const std::size_t size = byteAt(bytes, at);
        at += 1 + size;
        if (size == 0)
            return at;
    }
    return 0;
}

// An application extension the picture is shown by: an animation's loop count, a colour profile.
bool showsBy(std::string_view identifier)
{
    return identifier == "NETSCAPE2.0" || identifier == "ANIMEXTS1.0" || identifier == "ICCRGBG1012";
}

TPictureParts gifParts(std::string_view bytes)
{
    // Thirteen bytes hold the header and the logical screen descriptor; a shorter file that begins
    // with "GIF" counts as cut short.
    if (bytes.size() < 13)
        return ended(bytes.substr(0, 3) == "GIF" ? TPictureShape::CutShort : TPictureShape::Damaged);
    if (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a")
        return ended(TPictureShape::Damaged);
    const unsigned screenFlags = byteAt(bytes, 10);
    // With the top flag bit set, a global colour table of 3 << (n + 1) bytes follows; n = 2 gives
    // 24 bytes, 8 colours.
    std::size_t at = 13 + (screenFlags & 0x80 ? 3u << ((screenFlags & 7) + 1) : 0);
    if (at > bytes.size())
        return ended(TPictureShape::CutShort);
    TPictureParts parts;
    parts.withoutMetadata.assign(bytes.substr(0, at));
    for (;;) {
        if (at >= bytes.size())
            return ended(TPictureShape::CutShort);
        const unsigned introducer = byteAt(bytes, at);
        const std::size_t start = at;
        if (introducer == 0x3B) {
            parts.withoutMetadata += ';';
            parts.shape = TPictureShape::Whole;
            return parts;
        }
        // An image descriptor is 10 bytes, then an optional local table, then the LZW code size
        // byte, then the image's sub-blocks, all copied.
        if (introducer == 0x2C) {
            if (at + 10 > bytes.size())
                return ended(TPictureShape::CutShort);
            const unsigned flags = byteAt(bytes, at + 9);
            at += 10 + (flags & 0x80 ? 3u << ((flags & 7) + 1) : 0);
            at += 1; // the LZW minimum code size
            if (at > bytes.size())
                return ended(TPictureShape::CutShort);
            if (!(at = subBlocksEnd(bytes, at)))
                return ended(TPictureShape::CutShort);
            parts.withoutMetadata += bytes.substr(start, at - start);
            continue;
        }
        if (introducer != 0x21)
            return ended(TPictureShape::Damaged);
        if (at + 2 > bytes.size())
            return ended(TPictureShape::CutShort);
        const unsigned label = byteAt(bytes, at + 1);
        bool metadata = label == 0xFE;
        if (label == 0xFF) {
            // The first sub-block of an application extension holds its identifier; with no size
            // byte the identifier is empty, and the missing terminator then makes the walk cut
            // short.
            const std::size_t size = at + 2 < bytes.size() ? byteAt(bytes, at + 2) : 0;
            metadata = !showsBy(bytes.substr(std::min(at + 3, bytes.size()), size));
        }
        if (!(at = subBlocksEnd(bytes, at + 2)))
            return ended(TPictureShape::CutShort);
        if (!metadata)
            parts.withoutMetadata += bytes.substr(start, at - start);
    }
}

} // namespace

// Only JPEG, PNG and GIF are walked; any other kind counts as damaged.
TPictureParts PictureParts(std::string_view bytes, TMediaKind kind)
{
    switch (kind) {
    case TMediaKind::JPEG: return jpegParts(bytes);
    case TMediaKind::PNG: return pngParts(bytes);
    case TMediaKind::GIF: return gifParts(bytes);
    default: return ended(TPictureShape::Damaged);
    }
}

// Walking an MP3's frames: each header's rate, bit rate, channels and length, behind its tags.

#include "mp3frames.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "mediakind.h"

namespace {

// The bytes of an MP3, in memory or read piecewise through a file's own descriptor: a large
// file is walked through one window of it at a time.
class TBytes {
public:
    explicit TBytes(std::string_view whole) : whole_(whole), size_(static_cast<long long>(whole.size())) {}
    explicit TBytes(TExaminedFile& file) : file_(&file), size_(file.Status().st_size) {}

    long long Size() const { return size_; }
    bool Failed() const { return failed_; }

    // Up to `count` bytes from `offset` (fewer at the end of the file, or none once a read fails).
    std::string_view At(long long offset, std::size_t count)
    {
        if (offset < 0 || offset >= size_)
            return {};
        count = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(count), size_ - offset));
        if (!file_)
            return whole_.substr(static_cast<std::size_t>(offset), count);
        if (offset < windowStart_ || offset + static_cast<long long>(count) > windowStart_ + static_cast<long long>(window_.size()))
            fill(offset, count);
        const std::size_t from = static_cast<std::size_t>(offset - windowStart_);
        return std::string_view(window_.data(), window_.size()).substr(std::min(from, window_.size()), count);
    }

private:
    static constexpr std::size_t kWindow = 64 * 1024;

    void fill(long long offset, std::size_t count)
    {
        window_.assign(std::max(kWindow, count), '\0');
        windowStart_ = offset;
        std::size_t got = 0;
        while (got < window_.size()) {
            const long n = file_->ReadAt(offset + static_cast<long long>(got), window_.data() + got, window_.size() - got);
            if (n < 0)
                failed_ = true;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        window_.resize(got);
        // A file that shrank since it was examined ends where its bytes end.
        if (got < count)
            size_ = std::min(size_, offset + static_cast<long long>(got));
    }

    std::string_view whole_;
    TExaminedFile* file_ = nullptr;
    long long size_ = 0;
    std::vector<char> window_;
    long long windowStart_ = 0;
    bool failed_ = false;
};

unsigned byteAt(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

struct THeader {
    int version = 0; // 1 for MPEG 1, 2 for MPEG 2, 25 for MPEG 2.5
    int sampleRate = 0;
    int bitRate = 0; // kbit/s
    int channels = 0;
    int samples = 0;     // per frame
    int sideInfo = 0;    // bytes of side information behind the header
    long long length = 0; // header included
};

// A Layer III frame header of any MPEG version. A free-format frame (bit rate index 0) has no
// length its header tells, so it is not walked.
std::optional<THeader> frameHeader(std::string_view four)
{
    if (four.size() < 4 || byteAt(four, 0) != 0xFF || (byteAt(four, 1) & 0xE0) != 0xE0)
        return std::nullopt;
    const unsigned versionBits = (byteAt(four, 1) >> 3) & 3u, layerBits = (byteAt(four, 1) >> 1) & 3u;
    const unsigned bitRateIndex = byteAt(four, 2) >> 4, rateIndex = (byteAt(four, 2) >> 2) & 3u;
    const unsigned padding = (byteAt(four, 2) >> 1) & 1u, mode = byteAt(four, 3) >> 6;
    if (versionBits == 1 || layerBits != 1 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static constexpr int kRates[3] = {44100, 48000, 32000};
    static constexpr int kBitRates1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kBitRates2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    THeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.sampleRate = kRates[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.bitRate = (h.version == 1 ? kBitRates1 : kBitRates2)[bitRateIndex];
    h.channels = mode == 3 ? 1 : 2;
    h.samples = h.version == 1 ? 1152 : 576;
    h.sideInfo = h.version == 1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
    h.length = static_cast<long long>(h.samples) / 8 * h.bitRate * 1000 / h.sampleRate + padding;
    return h;
}

unsigned long littleEndian32(std::string_view bytes, std::size_t at)
{
    return byteAt(bytes, at) | (byteAt(bytes, at + 1) << 8) | (byteAt(bytes, at + 2) << 16) |
           (static_cast<unsigned long>(byteAt(bytes, at + 3)) << 24);
}

// Where the frames must end: before an ID3v1 tag in the last 128 bytes, and before an APE tag
// (found by its footer) in front of that.
long long framesEnd(TBytes& bytes)
{
    long long end = bytes.Size();
    if (end >= 128 && bytes.At(end - 128, 3) == "TAG")
        end -= 128;
    if (end >= 32) {
        const std::string_view footer = bytes.At(end - 32, 32);
        if (footer.size() == 32 && footer.substr(0, 8) == "APETAGEX") {
            const long long size = static_cast<long long>(littleEndian32(footer, 12)); // items and footer
            const bool hasHeader = littleEndian32(footer, 20) & 0x80000000ul;
            const long long start = end - size - (hasHeader ? 32 : 0);
            if (start >= 0)
                end = start;
        }
    }
    return end;
}

// Whether the frame `header` begins at `offset` is a Xing, Info or VBRI header frame; `vbr` is
// set for the two that say its encoder made it of variable bit rate.
bool headerFrame(TBytes& bytes, long long offset, const THeader& header, bool& vbr)
{
    const std::string_view xing = bytes.At(offset + 4 + header.sideInfo, 4);
    if (xing == "Xing" || xing == "Info") {
        vbr = xing == "Xing";
        return true;
    }
    if (bytes.At(offset + 36, 4) == "VBRI") {
        vbr = true;
        return true;
    }
    return false;
}

std::optional<TMP3Frames> walk(TBytes& bytes)
{
    TMP3Frames result;
    long long at = 0;
    // Tags follow one another (an editor adds its own in front of another's); some leave zero
    // bytes behind theirs.
    while (const std::size_t tag = ID3v2TagSize(bytes.At(at, 10)))
        at += static_cast<long long>(tag);
    while (bytes.At(at, 1) == std::string_view("\0", 1))
        ++at;
    const long long end = framesEnd(bytes);
    std::optional<THeader> first = frameHeader(bytes.At(at, 4));
    if (bytes.Failed() || !first)
        return std::nullopt;
    result.firstFrame = at;
    result.framesEnd = end;
    result.whole = true;
    bool firstOne = true;
    while (at < end) {
        std::optional<THeader> h = frameHeader(bytes.At(at, 4));
        if (!h) {
            // Bytes of no frame: walk on from the next header that another follows, so that
            // frames behind the damage still count.
            result.whole = false;
            long long next = at + 1;
            for (; next + 4 <= end; ++next) {
                const std::optional<THeader> candidate = frameHeader(bytes.At(next, 4));
                if (candidate && (next + candidate->length == end || frameHeader(bytes.At(next + candidate->length, 4))))
                    break;
                if (bytes.Failed())
                    return std::nullopt;
            }
            if (next + 4 > end)
                break;
            at = next;
            continue;
        }
        if (at + h->length > end) {
            result.whole = false; // cut short
            break;
        }
        bool vbr = false;
        if (firstOne && headerFrame(bytes, at, *h, vbr)) {
            result.vbrHeader = vbr;
        } else {
            ++result.frames;
            result.sampleRates.insert(h->sampleRate);
            result.bitRates.insert(h->bitRate);
            result.channels.insert(h->channels);
            result.seconds += static_cast<double>(h->samples) / h->sampleRate;
        }
        firstOne = false;
        at += h->length;
    }
    if (bytes.Failed())
        return std::nullopt;
    return result;
}

} // namespace

std::optional<TMP3Frames> ReadMP3Frames(std::string_view bytes)
{
    TBytes source(bytes);
    return walk(source);
}

std::optional<TMP3Frames> ReadMP3Frames(TExaminedFile& file)
{
    if (file.Kind() != TFileKind::Regular)
        return std::nullopt;
    TBytes source(file);
    return walk(source);
}

bool EnginePlaysSampleRate(int hertz)
{
    return hertz == 44100 || hertz == 22050 || hertz == 11025 || hertz == 5512;
}

// The parser's byte scanners, internal to the reader.
//
// They rely on the text ending in a NUL byte followed by TXMLStorage::kTextPadding
// readable bytes: every scan stops at the first NUL, which is the end of the text, and
// may look at the 16 bytes from any place before it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xmlscan {

enum : std::uint8_t {
    kBlank = 1,     // tab, LF, CR, space
    kNameStart = 2, // NameStartChars
    kName = 4,      // NameChars
    kSpace = 8,     // 1 to 32: what trimming takes off a text, bar the NUL that ends it
};

constexpr std::array<std::uint8_t, 256> makeClasses()
{
    std::array<std::uint8_t, 256> c{};
    auto name = [&c](int lo, int hi) {
        for (int b = lo; b <= hi; ++b)
            c[b] |= kNameStart | kName;
    };
    name(':', ':');
    name('A', 'Z');
    name('_', '_');
    name('a', 'z');
    name(0xC0, 0xD6);
    name(0xD8, 0xF6);
    name(0xF8, 0xFF);
    for (int b : {int('-'), int('.'), 0xB7})
        c[b] |= kName;
    for (int b = '0'; b <= '9'; ++b)
        c[b] |= kName;
    for (int b : {9, 10, 13, 32})
        c[b] |= kBlank;
    for (int b = 1; b <= 32; ++b)
        c[b] |= kSpace;
    return c;
}

inline constexpr std::array<std::uint8_t, 256> kClasses = makeClasses();

inline bool is(char c, std::uint8_t cls) { return (kClasses[static_cast<unsigned char>(c)] & cls) != 0; }

// An XML name: a name-start byte, then name bytes. Inline, as the reference decoder tests every
// named reference with it.
inline bool isName(std::string_view text)
{
    if (text.empty() || !is(text[0], kNameStart))
        return false;
    for (const char c : text.substr(1))
        if (!is(c, kName))
            return false;
    return true;
}

// Bits set in a 16-bit mask. Written out, since the baseline x86-64 has no popcount
// instruction and the compiler would call a library function for it.
inline int bits16(unsigned x)
{
    x = x - ((x >> 1) & 0x5555);
    x = (x & 0x3333) + ((x >> 2) & 0x3333);
    x = (x + (x >> 4)) & 0x0F0F;
    return static_cast<int>((x + (x >> 8)) & 0x1F);
}

// The line feeds a non-zero mask marks. Most runs a scan passes hold one (the line break
// before an indented tag), which needs no count.
inline int feedsIn(unsigned mask) { return (mask & (mask - 1)) == 0 ? 1 : bits16(mask); }

#if defined(__SSE2__)
// The scan of the three functions below, 16 bytes at a time: from p to the first byte that
// `stops` marks in a block (it answers a 16-bit mask of the block's bytes), adding the line
// feeds before that byte to `lines`. `seen` is shown each block with a mask of its bytes
// before the stop.
template <typename Stops, typename Seen>
inline const char* scanCounting(const char* p, std::int32_t& lines, Stops stops, Seen seen)
{
    const __m128i lf = _mm_set1_epi8('\n');
    std::int32_t n = 0; // kept apart from `lines`, which the byte loads could otherwise alias
    for (;; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned end = stops(v);
        const unsigned feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if (end) {
            const int at = __builtin_ctz(end);
            const unsigned before = (1u << at) - 1;
            if (const unsigned f = feeds & before)
                n += feedsIn(f);
            seen(v, before);
            lines += n;
            return p + at;
        }
        if (feeds)
            n += feedsIn(feeds);
        seen(v, 0xFFFFu);
    }
}

inline unsigned mask(__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }
#endif

// The first `stop` byte or NUL from p; the line feeds before it are added to `lines`.
inline const char* untilCounting(const char* p, char stop, std::int32_t& lines)
{
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi8(stop), nul = _mm_setzero_si128();
    return scanCounting(
        p, lines, [&](__m128i v) { return mask(_mm_or_si128(_mm_cmpeq_epi8(v, s), _mm_cmpeq_epi8(v, nul))); },
        [](__m128i, unsigned) {});
#else
    std::int32_t n = 0;
    for (; *p != stop && *p != 0; ++p)
        n += *p == '\n';
    lines += n;
    return p;
#endif
}

// The first byte from p that is neither one of 1 to 32 nor NUL: where a text begins after
// the blanks and control bytes before it, which trimming takes off. The line feeds passed
// are added to `lines`.
inline const char* pastSpaceCounting(const char* p, std::int32_t& lines)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(32), nul = _mm_setzero_si128();
    return scanCounting(
        p, lines,
        [&](__m128i v) {
            const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, space), v); // 0 to 32
            return mask(_mm_cmpeq_epi8(v, nul)) | (~mask(low) & 0xFFFF);
        },
        [](__m128i, unsigned) {});
#else
    std::int32_t n = 0;
    for (; is(*p, kSpace); ++p)
        n += *p == '\n';
    lines += n;
    return p;
#endif
}

// The first "<" or NUL from p, as untilCounting finds it; `amp` tells whether an "&" stands
// before it.
inline const char* textEndCounting(const char* p, std::int32_t& lines, bool& amp)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<'), et = _mm_set1_epi8('&'), nul = _mm_setzero_si128();
    unsigned amps = 0;
    const char* end = scanCounting(
        p, lines, [&](__m128i v) { return mask(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, nul))); },
        [&](__m128i v, unsigned before) { amps |= mask(_mm_cmpeq_epi8(v, et)) & before; });
    amp = amps != 0;
    return end;
#else
    std::int32_t n = 0;
    bool seen = false;
    for (; *p != '<' && *p != 0; ++p) {
        n += *p == '\n';
        seen |= *p == '&';
    }
    lines += n;
    amp = seen;
    return p;
#endif
}

// The first `stop` byte or NUL from p.
inline const char* until(const char* p, char stop)
{
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi8(stop), nul = _mm_setzero_si128();
    for (;; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned end = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, s), _mm_cmpeq_epi8(v, nul))));
        if (end)
            return p + __builtin_ctz(end);
    }
#else
    while (*p != stop && *p != 0)
        ++p;
    return p;
#endif
}

} // namespace xmlscan

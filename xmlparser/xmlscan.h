// The parser's byte scanners, internal to the reader. They rely on the text ending in a
// NUL byte followed by TXMLStorage::kTextPadding readable bytes: every scan stops at the
// first NUL, which is the end of the text, and may look at the 16 bytes from any place
// before it.
#pragma once

#include <array>
#include <cstdint>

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

// The first `stop` byte or NUL from p; the line feeds before it are added to `lines`.
inline const char* untilCounting(const char* p, char stop, std::int32_t& lines)
{
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi8(stop), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
    for (;; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned end = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, s), _mm_cmpeq_epi8(v, nul))));
        const unsigned feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if (end) {
            const int at = __builtin_ctz(end);
            lines += __builtin_popcount(feeds & ((1u << at) - 1));
            return p + at;
        }
        lines += __builtin_popcount(feeds);
    }
#else
    for (; *p != stop && *p != 0; ++p)
        lines += *p == '\n';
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

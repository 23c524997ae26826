#pragma once

// The byte searches the tips file's reader runs over every byte it indexes: for line ends,
// with SSE2 where the processor has it, and for bytes that are not UTF-8. Inline, since they
// sit in the index's inner loop.

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tips {

using Byte = unsigned char;

// The first CR or LF (or, when `high`, byte of 0x80 and up) in [p, limit), else limit.
inline std::size_t findSpecial(const Byte *b, std::size_t p, std::size_t limit, bool high)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (limit - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + p));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
        if (high)
            hit = _mm_or_si128(hit, v); // the sign bit is what movemask reads
        if (const int mask = _mm_movemask_epi8(hit))
            return p + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        p += 16;
    }
#endif
    for (; p < limit; ++p) {
        const Byte c = b[p];
        if (c == '\n' || c == '\r' || (high && c >= 0x80))
            return p;
    }
    return limit;
}

// One bit per byte of b[0..63] that is CR or LF (or, when `high`, 0x80 and up).
inline std::uint64_t specialMask(const Byte *b, bool high)
{
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16 * k));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
        if (high)
            hit = _mm_or_si128(hit, v);
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << (16 * k);
    }
#else
    for (unsigned k = 0; k < 64; ++k)
        if (b[k] == '\n' || b[k] == '\r' || (high && b[k] >= 0x80))
            mask |= std::uint64_t{1} << k;
#endif
    return mask;
}

// Length of the well-formed UTF-8 sequence at b (1 to 4), or 0 when it is not one.
inline std::size_t utf8Length(const Byte *b, std::size_t avail)
{
    const Byte c = b[0];
    if (c < 0x80)
        return 1;
    std::size_t len;
    Byte lo = 0x80, hi = 0xBF; // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0; // no overlong forms
        else if (c == 0xED)
            hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (avail < len || b[1] < lo || b[1] > hi)
        return 0;
    for (std::size_t i = 2; i < len; ++i)
        if ((b[i] & 0xC0) != 0x80)
            return 0;
    return len;
}
} // namespace tips

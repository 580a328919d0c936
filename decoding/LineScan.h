// SPDX-License-Identifier: GPL-3.0-or-later
//
// The decoder's fast line machinery: finding line breaks, telling from a line's first
// characters whether it is a frame, and the beacon word test. Every shortcut here gives exactly
// what the plain rules in BeaconLine.h give; only how much of the line is looked at differs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "BeaconLine.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace Module1 {

using UpperTable = std::array<char16_t, 0x10000>;

// The single-unit upper-case mapping that UpperCase uses.
const UpperTable& UpperCaseTable();

namespace Scan {

// How many units the break at `at` takes.
template <Breaks Kind>
std::size_t BreakLength(const char16_t* at) {
    if constexpr (Kind == Breaks::CrLf)
        return 2;
    else
        return *at == u'\r' ? 2 : 1;
}

// ASCII lower case of a letter: for a letter L, (c | 0x20) == (L | 0x20) holds for exactly
// the two units L and its lower case.
inline constexpr char16_t Folded(char16_t c) {
    return static_cast<char16_t>(c | 0x20);
}

// True when the upper-cased units at q are the beacon word. The caller makes sure that
// BeaconWord.size() units can be read from q.
inline bool WordAt(const char16_t* q, const UpperTable& upper) {
#if defined(__SSE2__)
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i word = _mm_setr_epi16('k', 'o', 'r', 'v', 'a', 'n', 't', 'e');
    const int same =
        _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(units, _mm_set1_epi16(0x20)), word));
    if (same == 0xFFFF && Folded(q[8]) == u'l')
        return true;
    // A miss among ASCII units is final; anything else gets the table's word.
    const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF && q[8] < 0x80)
        return false;
#endif
    for (std::size_t k = 0; k < BeaconWord.size(); ++k) {
        if (upper[q[k]] != BeaconWord[k])
            return false;
    }
    return true;
}

#if defined(__SSE2__)

// Eight units of a line as normalisation copies them at once.
struct AsciiChunk {
    __m128i upper;  // the units upper-cased (right only for the plain ones)
    unsigned keep;  // bit i: unit i is plain and no space, so it goes to the normalised line
    int plain;      // how many units from the first are plain ASCII other than 'K' or 'k'
};

// Reads eight units. A unit is plain when it and every unit before it in the chunk is ASCII
// and no 'K' (which may begin the word): plain units only need a-z upper-cased and spaces
// dropped.
inline AsciiChunk ReadAsciiChunk(const char16_t* p) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i bit5 = _mm_set1_epi16(0x20);
    const __m128i nonAscii = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    const __m128i odd = _mm_or_si128(
        _mm_cmpeq_epi16(_mm_or_si128(units, bit5), _mm_set1_epi16(u'k')),
        _mm_xor_si128(_mm_cmpeq_epi16(nonAscii, _mm_setzero_si128()), _mm_set1_epi16(-1)));
    const __m128i spaces = _mm_cmpeq_epi16(units, _mm_set1_epi16(u' '));
    // One bit per unit: odd ones in the low byte, spaces in the high byte.
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(odd, spaces)));
    const unsigned odds = bits & 0xFFU;
    const int plain = odds != 0 ? __builtin_ctz(odds) : 8;
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(u'a' - 1)),
                                        _mm_cmplt_epi16(units, _mm_set1_epi16(u'z' + 1)));
    return {_mm_sub_epi16(units, _mm_and_si128(lower, bit5)),
            ~(bits >> 8) & ((odds - 1) & ~odds & 0xFFU), plain};
}

// Writes the kept units of a chunk to out, one after the other; returns the end of what was
// written. The plain way, one unit at a time.
inline char16_t* SqueezeUnits(const AsciiChunk& chunk, char16_t* out) {
    alignas(16) char16_t units[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(units), chunk.upper);
    for (int i = 0; i < 8; ++i) {
        *out = units[i];
        out += (chunk.keep >> i) & 1U;
    }
    return out;
}

// For each set of kept units (bit i: unit i), the byte shuffle that moves them to the front
// in order, and how many there are.
struct SqueezeTable {
    std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
    std::array<std::uint8_t, 256> count{};
};

inline constexpr SqueezeTable MakeSqueezeTable() {
    SqueezeTable table;
    for (unsigned keep = 0; keep < 256; ++keep) {
        std::size_t n = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if ((keep >> i) & 1U) {
                table.shuffle[keep][2 * n] = static_cast<std::uint8_t>(2 * i);
                table.shuffle[keep][2 * n + 1] = static_cast<std::uint8_t>(2 * i + 1);
                ++n;
            }
        }
        for (std::size_t b = 2 * n; b < 16; ++b)
            table.shuffle[keep][b] = 0x80;  // zero, and never counted as written
        table.count[keep] = static_cast<std::uint8_t>(n);
    }
    return table;
}

inline constexpr SqueezeTable Squeeze = MakeSqueezeTable();

// SqueezeUnits with one byte shuffle (SSSE3). Always stores eight units at out, of which only
// the kept ones count; the caller makes sure eight units may be written there.
__attribute__((target("ssse3"))) inline char16_t* SqueezeShuffled(const AsciiChunk& chunk,
                                                                  char16_t* out) {
    const __m128i order =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(Squeeze.shuffle[chunk.keep].data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(chunk.upper, order));
    return out + Squeeze.count[chunk.keep];
}

// True when this processor has the byte shuffle.
inline bool HasShuffle() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#endif

// Where reading a line's start stopped, and whether the line is a frame.
struct Tag {
    const char16_t* stop;  // never past the line's first break
    bool frame;
};

// Reads the normalised line from `line` just far enough to know whether it begins with "S1".
// `end` is the text's end; the line's break, wherever it is, ends the reading by itself, as
// neither a break's units nor a separator is a space, part of the word, 'S' or '1'.
inline Tag ReadTag(const char16_t* line, const char16_t* end) {
    const UpperTable& upper = UpperCaseTable();
    const std::size_t wordSize = BeaconWord.size();
    const char16_t* p = line;
    bool first = true;
    while (p < end) {
        const char16_t c = upper[*p];
        if (c == u' ') {
            ++p;
#if defined(__SSE2__)
            const __m128i blank = _mm_set1_epi16(u' ');
            while (end - p >= 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const auto others =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, blank))) ^
                    0xFFFFU;
                if (others != 0) {
                    p += __builtin_ctz(others) / 2;
                    break;
                }
                p += 8;
            }
#endif
            continue;
        }
        if (c == BeaconWord[0] && static_cast<std::size_t>(end - p) >= wordSize &&
            WordAt(p, upper)) {
            p += wordSize;
            continue;
        }
        if (first) {
            if (c != u'S')
                return {p, false};
            first = false;
            ++p;
            continue;
        }
        return c == u'1' ? Tag{p + 1, true} : Tag{p, false};
    }
    return {p, false};
}

// ReadTag with the shortcuts for the usual line starts: a character that can neither be
// removed nor begin the tag, "S1", and the beacon word, a space and "S1".
inline Tag ReadTagFast(const char16_t* line, const char16_t* end) {
    const std::ptrdiff_t left = end - line;
    if (left <= 0)
        return {line, false};  // an empty line, possibly at the very end of the text
    const char16_t c = line[0];
    const char16_t folded = Folded(c);
    if (c < 0x80 && c != u' ' && folded != u'k' && folded != u's')
        return {line, false};
    if (folded == u's' && left >= 2 && line[1] == u'1')
        return {line + 2, true};
    if (folded == u'k' && left >= 12 && line[9] == u' ' && Folded(line[10]) == u's' &&
        line[11] == u'1' && WordAt(line, UpperCaseTable()))
        return {line + 12, true};
    return ReadTag(line, end);
}

}  // namespace Scan
}  // namespace Module1

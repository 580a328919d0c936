// SPDX-License-Identifier: GPL-3.0-or-later
//
// The decoder's fast line machinery, private to the decoding core (the window never includes
// it): upper-casing, finding line breaks, telling from a line's first characters whether it is
// a frame, and the beacon word test. Every shortcut here gives exactly what the plain rules in
// BeaconLine.h give; only how much of the line is looked at differs.
//
// The SSE2 paths are built only where the compiler targets SSE2 and the KORVANTEL_SIMD switch
// (a CMake option, on by default) is set; every one of them has a plain path beside it, which
// is what every other build uses.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "BeaconLine.h"
#include "UpperCaseTable.h"

#if defined(KORVANTEL_SIMD) && defined(__SSE2__)
#define KORVANTEL_USE_SSE2 1
#include <emmintrin.h>
#endif

namespace Module1::Scan {

// The simple upper case of one unit, from the generated table (ASCII without it).
constexpr char16_t Upper(char16_t c) {
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
    using namespace UpperCaseData;
    const std::uint16_t offset = Offsets[BlockOf[c >> BlockBits]][c & (BlockSize - 1)];
    return static_cast<char16_t>(c + offset);
}

// ASCII lower case of a letter: for a letter L, (c | 0x20) == (L | 0x20) holds for exactly
// the two units L and its lower case.
constexpr char16_t Folded(char16_t c) {
    return static_cast<char16_t>(c | 0x20);
}

// The shortcuts below compare units with the beacon word through Folded, and the vector test
// reads its first eight units at once: they hold for a word of at least eight ASCII capitals.
constexpr bool IsAsciiCapitals(std::u16string_view word) {
    for (const char16_t c : word) {
        if (c < u'A' || c > u'Z')
            return false;
    }
    return true;
}
static_assert(BeaconWord.size() >= 8 && IsAsciiCapitals(BeaconWord));

// Which characters end a line: CR LF pairs alone, or also the line and paragraph separators.
enum class Breaks { CrLf, CrLfAndSeparators };

// The two separators differ in their lowest bit alone, so one masked compare finds both.
static_assert((LineSeparator | 1) == ParagraphSeparator && (LineSeparator & 1) == 0);

// The first line break in [from, end), or end when there is none. A CR LF pair is found only
// when its CR stands at from or later.
template <Breaks Kind>
const char16_t* FindBreak(const char16_t* from, const char16_t* end) {
    const char16_t* p = from;
#if defined(KORVANTEL_USE_SSE2)
    unsigned carry = 0;  // 1 when the unit just before p is a CR that may start a pair
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i sepMask = _mm_set1_epi16(static_cast<short>(0xFFFE));
    const __m128i sep = _mm_set1_epi16(static_cast<short>(LineSeparator));
    for (; end - p >= 16; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        const auto crs = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(a, cr), _mm_cmpeq_epi16(b, cr))));
        const auto lfs = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(a, lf), _mm_cmpeq_epi16(b, lf))));
        // Bit i + 1 marks a break starting at p + i: an LF whose unit before is a CR, or a
        // separator.
        unsigned found = lfs & ((crs << 1) | carry);
        if constexpr (Kind == Breaks::CrLfAndSeparators) {
            const auto seps = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, sepMask), sep),
                                _mm_cmpeq_epi16(_mm_and_si128(b, sepMask), sep))));
            found |= seps << 1;
        }
        if (found != 0)
            return p + std::countr_zero(found) - 1;
        carry = crs >> 15;
    }
    if (carry != 0 && p < end && *p == u'\n')
        return p - 1;
#endif
    for (; p < end; ++p) {
        if (p[0] == u'\r' && end - p >= 2 && p[1] == u'\n')
            return p;
        if constexpr (Kind == Breaks::CrLfAndSeparators) {
            if (IsSeparator(p[0]))
                return p;
        }
    }
    return end;
}

// How many units the break at `at` takes.
template <Breaks Kind>
std::size_t BreakLength(const char16_t* at) {
    if constexpr (Kind == Breaks::CrLf)
        return 2;
    else
        return *at == u'\r' ? 2 : 1;
}

// True when the upper-cased units at q are the beacon word, tested unit by unit. The caller
// makes sure that BeaconWord.size() units can be read from q.
inline bool PlainWordAt(const char16_t* q) {
    for (std::size_t k = 0; k < BeaconWord.size(); ++k) {
        if (Upper(q[k]) != BeaconWord[k])
            return false;
    }
    return true;
}

// PlainWordAt with a vector test of the ASCII units first, which pays where a line is read from
// its start to its tag.
inline bool WordAt(const char16_t* q) {
#if defined(KORVANTEL_USE_SSE2)
    constexpr std::size_t Lanes = 8;  // units in one vector
    const auto lane = [](std::size_t k) { return static_cast<short>(Folded(BeaconWord[k])); };
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i word =
        _mm_setr_epi16(lane(0), lane(1), lane(2), lane(3), lane(4), lane(5), lane(6), lane(7));
    bool same = _mm_movemask_epi8(
                    _mm_cmpeq_epi16(_mm_or_si128(units, _mm_set1_epi16(0x20)), word)) == 0xFFFF;
    bool ascii = true;
    for (std::size_t k = Lanes; k < BeaconWord.size(); ++k) {
        same = same && Folded(q[k]) == Folded(BeaconWord[k]);
        ascii = ascii && q[k] < 0x80;
    }
    if (same)
        return true;
    // A miss among ASCII units is final; anything else gets the table's word.
    const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF && ascii)
        return false;
#endif
    return PlainWordAt(q);
}

// The one walk of a line as normalisation sees it (upper-cased, every beacon word removed in one
// left-to-right pass, spaces removed): calls emit(character, origin) for each character of the
// normalised line in order, with where it stands in the line as received, until emit returns
// false or the line ends. Normalising, reading a line's head and finding its frame groups all
// walk through here. (The plain word test is the faster one here: measured on the benchmark's
// beacon texts.)
template <typename Emit>
void WalkNormalised(std::u16string_view line, Emit&& emit) {
    const char16_t* const begin = line.data();
    const char16_t* const end = begin + line.size();
    const char16_t* p = begin;
    while (p < end) {
        const char16_t c = Upper(*p);
        if (c == BeaconWord[0] && static_cast<std::size_t>(end - p) >= BeaconWord.size() &&
            PlainWordAt(p)) {
            // The word has no prefix that is also its suffix, so removing each occurrence left
            // to right never skips one; copies that removal brings together stay.
            p += BeaconWord.size();
            continue;
        }
        if (c != u' ' && !emit(c, static_cast<std::size_t>(p - begin)))
            return;
        ++p;
    }
}

// Where reading a line's start stopped, and whether the line is a frame.
struct Tag {
    const char16_t* stop;  // never past the line's first break
    bool frame;
};

// Reads the normalised line from `line` just far enough to know whether it begins with "S1".
// `end` is the text's end; the line's break, wherever it is, ends the reading by itself, as
// neither a break's units nor a separator is a space, part of the word, 'S' or '1'.
inline Tag ReadTag(const char16_t* line, const char16_t* end) {
    const std::size_t wordSize = BeaconWord.size();
    const char16_t* p = line;
    bool first = true;
    while (p < end) {
        const char16_t c = Upper(*p);
        if (c == u' ') {
            ++p;
#if defined(KORVANTEL_USE_SSE2)
            const __m128i blank = _mm_set1_epi16(u' ');
            while (end - p >= 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const auto others =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, blank))) ^
                    0xFFFFU;
                if (others != 0) {
                    p += std::countr_zero(others) / 2;
                    break;
                }
                p += 8;
            }
#endif
            continue;
        }
        if (c == BeaconWord[0] && static_cast<std::size_t>(end - p) >= wordSize && WordAt(p)) {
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
    if (c < 0x80 && c != u' ' && folded != Folded(BeaconWord[0]) && folded != u's')
        return {line, false};
    if (folded == u's' && left >= 2 && line[1] == u'1')
        return {line + 2, true};
    const std::size_t w = BeaconWord.size();  // "<word> S1" is w + 3 units
    if (folded == Folded(BeaconWord[0]) && static_cast<std::size_t>(left) >= w + 3 &&
        line[w] == u' ' && Folded(line[w + 1]) == u's' && line[w + 2] == u'1' && WordAt(line))
        return {line + w + 3, true};
    return ReadTag(line, end);
}

}  // namespace Module1::Scan

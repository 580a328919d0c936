// SPDX-License-Identifier: GPL-3.0-or-later
//
// What one line of beacon text is: the rules that split the text into lines, normalise a line
// and find a frame's tag and fields in it. The decoder and the paste box's marks both use
// these, so they always agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Module1 {

// The word the beacon's lines carry; normalisation removes it.
inline constexpr std::u16string_view BeaconWord = u"KORVANTEL";

namespace Scan {

// Which characters end a line: CR LF pairs alone, or also the paragraph and line separators
// (U+2029, U+2028) that a text widget writes in place of line breaks.
enum class Breaks { CrLf, CrLfAndSeparators };

inline constexpr char16_t LineSeparator = u'\u2028';
inline constexpr char16_t ParagraphSeparator = u'\u2029';

inline bool IsSeparator(char16_t c) {
    return c == LineSeparator || c == ParagraphSeparator;
}

// The first line break in [from, end), or end when there is none. A CR LF pair is found only
// when its CR stands at from or later.
template <Breaks Kind>
const char16_t* FindBreak(const char16_t* from, const char16_t* end) {
    const char16_t* p = from;
    unsigned carry = 0;  // 1 when the unit just before p is a CR that may start a pair
#if defined(__SSE2__)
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
            return p + __builtin_ctz(found) - 1;
        carry = crs >> 15;
    }
    if (carry != 0 && p < end && *p == u'\n')
        return p - 1;
#endif
    (void)carry;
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

}  // namespace Scan

// The first CR LF pair in [from, end), or end when there is none.
inline const char16_t* FindLineBreak(const char16_t* from, const char16_t* end) {
    return Scan::FindBreak<Scan::Breaks::CrLf>(from, end);
}

// Lines are separated by CR LF only; a lone CR or LF stays inside its line. Text after the
// last CR LF is a last line (possibly empty); an empty text has no lines. Calls
// visit(line, offset) for each line, first to last, with the offset of its first character.
template <typename Visit>
void ForEachLine(std::u16string_view text, Visit&& visit) {
    if (text.empty())
        return;
    const char16_t* const begin = text.data();
    const char16_t* const end = begin + text.size();
    const char16_t* lineStart = begin;
    for (;;) {
        const char16_t* const lineEnd = FindLineBreak(lineStart, end);
        visit(std::u16string_view(lineStart, static_cast<std::size_t>(lineEnd - lineStart)),
              static_cast<std::size_t>(lineStart - begin));
        if (lineEnd == end)
            return;
        lineStart = lineEnd + 2;
    }
}

// Upper-cases one UTF-16 unit: a-z to A-Z, and every other character to its single-unit
// upper case where it has one (a character whose upper case is longer stays as it is), so
// positions never shift.
char16_t UpperCase(char16_t c);

// Normalises a line into out (replacing its contents): upper-cased, every "KORVANTEL" removed in
// one left-to-right pass, then every space (U+0020) removed.
void NormaliseLine(std::u16string_view line, std::u16string& out);

// The start of a normalised line, which alone decides whether the line is a frame and what its
// fields hold: characters 1-2 are the tag, 3-4 the RSSI byte, 5-6 the battery current byte and
// 7-8 the battery voltage byte.
struct LineHead {
    static constexpr std::size_t Size = 8;

    std::array<char16_t, Size> text{};       // the first normalised characters
    std::array<std::size_t, Size> origin{};  // where each stands in the line as received
    std::size_t length = 0;                  // how many there are, at most Size

    // A line whose first character is not 'S', or whose second is not '1', is no frame: its
    // head holds the characters up to that one and no more.

    // True when the normalised line begins with "S1".
    bool IsFrame() const { return length >= 2 && text[0] == u'S' && text[1] == u'1'; }

    // The two characters (fewer where the line ends earlier) of a quantity's field.
    std::u16string_view Field(int quantity) const;

    // True when the field holds exactly two hexadecimal digits, so it reads whole.
    bool FieldReadsWhole(int quantity) const;
};

// Reads the head of a line without normalising the rest of it, and of a line that is no frame
// only as far as needed to know that.
LineHead ReadLineHead(std::u16string_view line);

}  // namespace Module1

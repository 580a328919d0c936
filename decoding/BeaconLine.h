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

// The first CR LF pair in [from, end), or end when there is none.
inline const char16_t* FindLineBreak(const char16_t* from, const char16_t* end) {
    const char16_t* p = from;
#if defined(__SSE2__)
    // Eight units at a time: a CR in one lane and an LF in the same lane of the block one unit
    // further on. Each block needs the unit after it, hence nine.
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; end - p >= 9; p += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi16(here, cr), _mm_cmpeq_epi16(next, lf));
        const int mask = _mm_movemask_epi8(both);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    for (; end - p >= 2; ++p) {
        if (p[0] == u'\r' && p[1] == u'\n')
            return p;
    }
    return end;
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

    // True when the normalised line begins with "S1".
    bool IsFrame() const { return length >= 2 && text[0] == u'S' && text[1] == u'1'; }

    // The two characters (fewer where the line ends earlier) of a quantity's field.
    std::u16string_view Field(int quantity) const;

    // True when the field holds exactly two hexadecimal digits, so it reads whole.
    bool FieldReadsWhole(int quantity) const;
};

// Reads the head of a line without normalising the rest of it.
LineHead ReadLineHead(std::u16string_view line);

}  // namespace Module1

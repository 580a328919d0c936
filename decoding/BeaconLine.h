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

namespace Module1 {

// The word the beacon's lines carry; normalisation removes it.
inline constexpr std::u16string_view BeaconWord = u"KORVANTEL";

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
    for (const char16_t* p = begin; p != end; ++p) {
        if (*p == u'\r' && p + 1 != end && p[1] == u'\n') {
            visit(std::u16string_view(lineStart, static_cast<std::size_t>(p - lineStart)),
                  static_cast<std::size_t>(lineStart - begin));
            ++p;
            lineStart = p + 1;
        }
    }
    visit(std::u16string_view(lineStart, static_cast<std::size_t>(end - lineStart)),
          static_cast<std::size_t>(lineStart - begin));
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

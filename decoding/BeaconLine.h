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

namespace Scan {

// The line and paragraph separators that a text widget writes in place of line breaks.
inline constexpr char16_t LineSeparator = u'\u2028';
inline constexpr char16_t ParagraphSeparator = u'\u2029';

constexpr bool IsSeparator(char16_t c) {
    return c == LineSeparator || c == ParagraphSeparator;
}

}  // namespace Scan

// The first CR LF pair in [from, end), or end when there is none.
const char16_t* FindLineBreak(const char16_t* from, const char16_t* end);

// The first line break in [from, end) of a text as a text widget holds it: a CR LF pair, a
// paragraph separator or a line separator; end when there is none.
const char16_t* FindDisplayedLineBreak(const char16_t* from, const char16_t* end);

namespace Scan {

// Calls visit(line, offset) for each line of text, first to last, with the offset of its first
// character; findBreak gives where a line ends. An empty text has no lines.
template <typename FindBreak, typename Visit>
void ForEachLineBetween(std::u16string_view text, FindBreak findBreak, Visit&& visit) {
    if (text.empty())
        return;
    const char16_t* const begin = text.data();
    const char16_t* const end = begin + text.size();
    const char16_t* lineStart = begin;
    for (;;) {
        const char16_t* const lineEnd = findBreak(lineStart, end);
        visit(std::u16string_view(lineStart, static_cast<std::size_t>(lineEnd - lineStart)),
              static_cast<std::size_t>(lineStart - begin));
        if (lineEnd == end)
            return;
        lineStart = lineEnd + (*lineEnd == u'\r' ? 2 : 1);  // past a CR LF pair or a separator
    }
}

}  // namespace Scan

// Lines are separated by CR LF only; a lone CR or LF stays inside its line. Text after the
// last CR LF is a last line (possibly empty); an empty text has no lines. Calls
// visit(line, offset) for each line, first to last, with the offset of its first character.
template <typename Visit>
void ForEachLine(std::u16string_view text, Visit&& visit) {
    Scan::ForEachLineBetween(text, FindLineBreak, visit);
}

// ForEachLine for a text as a text widget holds it, where a paragraph or line separator stands
// for a line break too: the lines DecodeDisplayedText reads in it.
template <typename Visit>
void ForEachDisplayedLine(std::u16string_view text, Visit&& visit) {
    Scan::ForEachLineBetween(text, FindDisplayedLineBreak, visit);
}

// Upper-cases one UTF-16 unit to its simple upper case in the Unicode Character Database, the
// same on every machine (no locale is asked). A unit whose upper case is no single unit of the
// basic multilingual plane, and every surrogate, stays as it is, so positions never shift.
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

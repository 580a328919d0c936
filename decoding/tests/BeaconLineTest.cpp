// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BeaconLine.h"
#include "TestSupport.h"

namespace {

using Module1::ReadLineHead;

// Checks how received text becomes lines and how a line becomes a frame's head. Text goes through
// the splitters first, then single units through UpperCase, then whole lines through NormaliseLine
// and ReadLineHead. Those last two get the same rows, so the head has to agree with the start of
// the normalised line. Tables hold the named cases, while loops move a break or a word across
// block edges. Narrow makes UTF-16 text printable for failure messages.
std::string Narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        // One '?' stands for one unit from 0x80 up, so positions in the message still match
        // positions in the text.
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// --- Splitting into lines -------------------------------------------------------------------

struct SplitCase {
    std::u16string text;
    std::vector<std::u16string> lines;
};

// Serves the TEST_P below. The plain TESTs of the same name do not use this class and run as
// SplitsLines, while the table rows run as Texts/SplitsLines, which matters for a test filter.
class SplitsLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitsLines, AtCrLfOnly) {
    const SplitCase& c = GetParam();
    std::vector<std::u16string> lines;
    // Where the next line must begin: behind the last line and the two units of its CR LF. In
    // u"a\r\n\r\nb\r" the lines start at 0, 0 + 1 + 2 = 3 and 3 + 0 + 2 = 5.
    std::size_t expectedOffset = 0;
    Module1::ForEachLine(c.text, [&](std::u16string_view line, std::size_t offset) {
        EXPECT_EQ(offset, expectedOffset);
        // An empty last line may start at the text's very end, as at 3 in u"a\r\n"; substr accepts
        // that offset and gives an empty string, but would throw beyond it.
        EXPECT_EQ(c.text.substr(offset, line.size()), line);
        expectedOffset = offset + line.size() + 2;
        lines.emplace_back(line);
    });
    EXPECT_EQ(lines, c.lines) << Narrow(c.text);
}

// An empty text has no line at all, yet what follows a final CR LF counts as an empty line. A lone
// CR or LF is ordinary content: u"\r\r\n\n" breaks at its middle pair and leaves one CR and one
// LF.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitsLines,
    ::testing::Values(SplitCase{u"", {}}, SplitCase{u"a", {u"a"}},
                      SplitCase{u"a\r\nb", {u"a", u"b"}}, SplitCase{u"a\r\n", {u"a", u""}},
                      SplitCase{u"\r\n", {u"", u""}}, SplitCase{u"a\nb", {u"a\nb"}},
                      SplitCase{u"a\rb", {u"a\rb"}}, SplitCase{u"a\n\rb", {u"a\n\rb"}},
                      SplitCase{u"\r\r\n\n", {u"\r", u"\n"}},
                      SplitCase{u"a\r\n\r\nb\r", {u"a", u"", u"b\r"}}));

// A text as a text widget holds it: separators break lines too, CR LF still as a pair.
TEST(SplitsLines, DisplayedTextAlsoAtSeparators) {
    const std::u16string text = u"a\u2029b\r\nc\u2028\u2029d\re\n";
    std::vector<std::u16string> lines;
    std::vector<std::size_t> offsets;
    Module1::ForEachDisplayedLine(text, [&](std::u16string_view line, std::size_t offset) {
        EXPECT_EQ(text.substr(offset, line.size()), line);
        lines.emplace_back(line);
        offsets.push_back(offset);
    });
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"a", u"b", u"c", u"", u"d\re\n"}));
    // A separator takes one unit and CR LF two, so line sizes alone do not give the offsets: c
    // starts at 2 + 1 + 2 = 5. The two separators at 6 and 7 enclose the empty line at 7.
    EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 2, 5, 7, 8}));
}

// Lines break where they should wherever the break stands against the eight- and sixteen-unit
// blocks the search reads, also for a CR LF pair split over two blocks and a lone CR or LF.
TEST(SplitsLines, AtEveryPositionAroundBlockEdges) {
    for (const std::size_t size : {8u, 9u, 15u, 16u, 17u, 18u, 31u, 32u, 33u, 40u}) {
        // The bound keeps both units of the pair inside the text; for size 8 the pair starts at 0
        // to 6.
        for (std::size_t at = 0; at + 2 <= size; ++at) {
            std::u16string text(size, u'x');
            text[at] = u'\r';
            text[at + 1] = u'\n';
            std::vector<std::size_t> offsets;
            Module1::ForEachLine(
                text, [&](std::u16string_view, std::size_t offset) { offsets.push_back(offset); });
            // With the pair at the very end, the second line is empty and starts at size: at 6 in
            // a text of 8 gives offsets 0 and 8.
            EXPECT_EQ(offsets, (std::vector<std::size_t>{0, at + 2})) << size << " " << at;

            for (const char16_t lone : {u'\r', u'\n'}) {
                std::u16string noBreak(size, u'x');
                noBreak[at] = lone;
                std::size_t lines = 0;
                Module1::ForEachLine(noBreak, [&](std::u16string_view, std::size_t) { ++lines; });
                EXPECT_EQ(lines, 1u) << size << " " << at;
            }
        }
    }
}

// --- Upper case -------------------------------------------------------------------------------

struct UpperCaseCase {
    char16_t unit;
    char16_t upper;
    // Names the character in a failure message, where the compared values appear as plain numbers.
    const char* what;
};

class UpperCases : public ::testing::TestWithParam<UpperCaseCase> {};

// The simple upper case of the Unicode Character Database, the same on every machine.
TEST_P(UpperCases, EachUnitToItsSimpleUpperCase) {
    const UpperCaseCase& c = GetParam();
    EXPECT_EQ(static_cast<unsigned>(Module1::UpperCase(c.unit)), static_cast<unsigned>(c.upper))
        << c.what;
}

// The mapping is from one unit to one unit, so a character whose upper case takes several letters
// stays as it is, and so does either half of a surrogate pair. Dotless i and long s land in ASCII,
// which lets a long s begin an S1 tag in the line cases further down.
INSTANTIATE_TEST_SUITE_P(
    Units, UpperCases,
    ::testing::Values(
        UpperCaseCase{u'a', u'A', "a"}, UpperCaseCase{u'z', u'Z', "z"},
        UpperCaseCase{u'S', u'S', "capital S"}, UpperCaseCase{u'7', u'7', "digit"},
        UpperCaseCase{u' ', u' ', "space"}, UpperCaseCase{u'`', u'`', "before a"},
        UpperCaseCase{u'{', u'{', "after z"}, UpperCaseCase{u'\u00E9', u'\u00C9', "e acute"},
        UpperCaseCase{u'\u00FF', u'\u0178', "y diaeresis, upper case outside Latin-1"},
        UpperCaseCase{u'\u00B5', u'\u039C', "micro sign to Greek capital mu"},
        UpperCaseCase{u'\u00DF', u'\u00DF', "sharp s: its upper case is two letters"},
        UpperCaseCase{u'\u0131', u'I', "dotless i"}, UpperCaseCase{u'\u017F', u'S', "long s"},
        UpperCaseCase{u'\u0130', u'\u0130', "capital I with dot stays"},
        UpperCaseCase{u'\u01C5', u'\u01C4', "title case DZ caron"},
        UpperCaseCase{u'\u01C6', u'\u01C4', "small dz caron"},
        UpperCaseCase{u'\u0149', u'\u0149', "n preceded by apostrophe: two letters"},
        UpperCaseCase{u'\uFB00', u'\uFB00', "ff ligature: two letters"},
        UpperCaseCase{u'\uFB01', u'\uFB01', "fi ligature"},
        UpperCaseCase{u'\u03B1', u'\u0391', "Greek alpha"},
        UpperCaseCase{u'\u03C2', u'\u03A3', "Greek final sigma"},
        UpperCaseCase{u'\u0390', u'\u0390', "iota with dialytika and tonos: three letters"},
        UpperCaseCase{u'\u044F', u'\u042F', "Cyrillic ya"},
        UpperCaseCase{u'\u0451', u'\u0401', "Cyrillic yo"},
        UpperCaseCase{u'\u0416', u'\u0416', "Cyrillic capital zhe stays"},
        UpperCaseCase{u'\u10D0', u'\u1C90', "Georgian an"},
        UpperCaseCase{u'\u24D0', u'\u24B6', "circled a"},
        UpperCaseCase{u'\uAB70', u'\u13A0', "Cherokee small a"},
        UpperCaseCase{u'\uFF41', u'\uFF21', "fullwidth a"},
        UpperCaseCase{u'\u212A', u'\u212A', "Kelvin sign is a capital"},
        UpperCaseCase{u'\uFF10', u'\uFF10', "fullwidth digit"},
        UpperCaseCase{char16_t{0xD801}, char16_t{0xD801}, "high surrogate"},
        UpperCaseCase{char16_t{0xDC28}, char16_t{0xDC28},
                      "low surrogate of a small Deseret letter"},
        UpperCaseCase{u'\uFFFF', u'\uFFFF', "last unit"}));

// --- Normalisation and frame recognition ----------------------------------------------------

struct LineCase {
    std::u16string received;
    std::u16string normalised;
    bool frame;
};

class NormalisesLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(NormalisesLines, AndRecognisesFrames) {
    const LineCase& c = GetParam();
    // The output buffer comes in filled, to show that its contents are replaced and not appended
    // to, also when the result is empty.
    std::u16string normalised = u"stale contents";
    Module1::NormaliseLine(c.received, normalised);
    EXPECT_EQ(normalised, c.normalised) << Narrow(c.received);

    // A frame's head holds its first eight characters; any other line's head stops at the
    // first character that rules out the tag.
    const std::u16string_view n = c.normalised;
    // Expected head length: all of Size for a frame, 1 if the first character is not S, else 2, as
    // for S2. substr cuts this to what exists, so "S1" gives two characters and an empty line
    // none.
    const std::size_t read = c.frame ? Module1::LineHead::Size : n.empty() || n[0] != u'S' ? 1 : 2;
    // Reads the line as received, not the normalised copy, so it has to skip spaces and the word
    // by itself.
    const Module1::LineHead head = ReadLineHead(c.received);
    EXPECT_EQ(std::u16string_view(head.text.data(), head.length), n.substr(0, read))
        << Narrow(c.received);
    EXPECT_EQ(head.IsFrame(), c.frame) << Narrow(c.received);
}

// The word goes in either case, and before the spaces do: "KORV ANTEL" closes up to the word and
// keeps it. Removal is a single pass, so a word formed by taking out an inner one stays too. A tab
// is no space and remains, which spoils the tag when it stands in front.
INSTANTIATE_TEST_SUITE_P(
    ReceivedLines, NormalisesLines,
    ::testing::Values(
        LineCase{u"KORVANTEL S1 8A 7F B4 12", u"S18A7FB412", true},
        LineCase{u"korvantel s1 8a 7f b4", u"S18A7FB4", true},
        LineCase{u"S 1 8A 7F B4", u"S18A7FB4", true},
        LineCase{u"KORV ANTEL S1 8A 7F B4", u"KORVANTELS18A7FB4", false},
        LineCase{u"KORVKORVANTELANTEL S1 8A 7F B4", u"KORVANTELS18A7FB4", false},
        LineCase{u"S1 8A KORVANTEL 7F B4", u"S18A7FB4", true},
        LineCase{u"XS1 8A 7F B4", u"XS18A7FB4", false},
        LineCase{u"S2 8A 7F B4", u"S28A7FB4", false}, LineCase{u"S1 8A 7F", u"S18A7F", true},
        LineCase{u"S1", u"S1", true}, LineCase{u"S", u"S", false}, LineCase{u"", u"", false},
        LineCase{u"   ", u"", false}, LineCase{u"\tS1 8A", u"\tS18A", false},
        LineCase{u"S1\t8A", u"S1\t8A", true}, LineCase{u"KORVANTELKORVANTEL", u"", false},
        LineCase{u"KoRvAnTeLs1", u"S1", true},
        LineCase{u"korvantelkorvantel s1 00 00 00 korvantel", u"S1000000", true},
        LineCase{u"KORVANTE", u"KORVANTE", false}, LineCase{u"\u017F1 8A 7F B4", u"S18A7FB4", true},
        LineCase{u"stra\u00DFe \u00E9t\u00E9 \u0131", u"STRA\u00DFE\u00C9T\u00C9I", false}));

// The word, a space and a non-ASCII or 'K' unit at every offset around the eight-unit chunks
// normalisation copies at once, including a word that spans two chunks.
TEST(NormalisesLines, AtEveryOffsetAroundChunkEdges) {
    // The filler has no k, so the K units in a line come from the insert alone.
    const std::u16string filler = u"ab cdefghij lmnop qrstuvw xyz0123 456789a bcdefgh";
    // KORVANTE is one letter short and stays, except at offset 12, where the filler's own l
    // completes the word and it goes.
    const std::u16string inserts[] = {u"korvantel", u"KORVANTEL",         u" ", u"k", u"\u00E9",
                                      u"KORVANTE",  u"korvantelKORVANTEL"};
    for (const std::u16string& insert : inserts) {
        for (std::size_t at = 0; at <= 20; ++at) {
            const std::u16string line = filler.substr(0, at) + insert + filler.substr(at);
            const std::u16string expected = TestSupport::PlainNormalised(line);
            // At 55 units this is longer than the longest result, 43 filler characters plus the 8
            // of KORVANTE, so a tail left behind would show.
            std::u16string normalised = u"a longer stale buffer than any of these lines will need";
            Module1::NormaliseLine(line, normalised);
            EXPECT_EQ(normalised, expected) << Narrow(line);
        }
    }
}

TEST(LineHead, FieldsAndWhereTheyStandInTheReceivedLine) {
    // 0         1         2
    // 0123456789012345678901234
    // KORVANTEL S1 8A KORVANTEL 7F B4 12
    const Module1::LineHead head = ReadLineHead(u"korvantel s1 8a KORVANTEL 7f b4 12");
    ASSERT_TRUE(head.IsFrame());
    EXPECT_EQ(head.length, 8u);
    const std::vector<std::size_t> origins(head.origin.begin(), head.origin.end());
    // The second word fills 16 to 24 between two spaces, hence the jump from 14 to 26.
    EXPECT_EQ(origins, (std::vector<std::size_t>{10, 11, 13, 14, 26, 27, 29, 30}));
    // Field q is head characters 2q and 2q + 1, as S1 takes 0 and 1; field 3 is characters 6 and
    // 7.
    EXPECT_EQ(head.Field(1), u"8A");
    EXPECT_EQ(head.Field(2), u"7F");
    EXPECT_EQ(head.Field(3), u"B4");
}

struct FieldCase {
    std::u16string received;
    std::u16string rssi, current, voltage;
    bool rssiWhole, currentWhole, voltageWhole;
};

class ReadsFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ReadsFields, AndTellsWhichReadWhole) {
    const FieldCase& c = GetParam();
    const Module1::LineHead head = ReadLineHead(c.received);
    EXPECT_EQ(head.Field(1), c.rssi);
    EXPECT_EQ(head.Field(2), c.current);
    EXPECT_EQ(head.Field(3), c.voltage);
    EXPECT_EQ(head.FieldReadsWhole(1), c.rssiWhole);
    EXPECT_EQ(head.FieldReadsWhole(2), c.currentWhole);
    EXPECT_EQ(head.FieldReadsWhole(3), c.voltageWhole);
}

// A missing field is empty and a cut one keeps its single character; neither reads whole. A tab
// takes up a place, so "\t8" is field 1 and the later fields do not shift. The FF in the last row
// lies beyond the eight characters of the head and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Frames, ReadsFields,
    ::testing::Values(FieldCase{u"S1 8A 7F B4", u"8A", u"7F", u"B4", true, true, true},
                      FieldCase{u"S1 8A 7F", u"8A", u"7F", u"", true, true, false},
                      FieldCase{u"S1 8A 7F B", u"8A", u"7F", u"B", true, true, false},
                      FieldCase{u"S1", u"", u"", u"", false, false, false},
                      FieldCase{u"S1 8G 7F B4", u"8G", u"7F", u"B4", false, true, true},
                      FieldCase{u"S1\t8 7F B4", u"\t8", u"7F", u"B4", false, true, true},
                      FieldCase{u"S18A7FB4FF", u"8A", u"7F", u"B4", true, true, true}));

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "HexToInt.h"

namespace {

// Checks how HexToInt turns UTF-16 text into a signed 16-bit number. One test body serves three
// tables: accepted notations, characters that are skipped or end the number, and the limits of the
// range. Text without a readable digit gives 0, the same as a real zero.
struct HexCase {
    std::u16string text;
    std::int16_t expected;
};

class HexToIntReads : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToIntReads, Text) {
    const HexCase& c = GetParam();
    const std::u16string before = c.text;
    EXPECT_EQ(Module1::HexToInt(c.text), c.expected);
    EXPECT_EQ(c.text, before);
}

INSTANTIATE_TEST_SUITE_P(Notations, HexToIntReads,
                         ::testing::Values(HexCase{u"", 0}, HexCase{u"8A", 138},
                                           HexCase{u"8a", 138}, HexCase{u"0x8A", 138},
                                           HexCase{u"0X8a", 138}, HexCase{u"&H8A", 138},
                                           HexCase{u"&h8a", 138}, HexCase{u"0X", 0},
                                           HexCase{u"&H", 0}, HexCase{u"0x", 0}, HexCase{u"0", 0},
                                           HexCase{u"F", 15}, HexCase{u"FF", 255},
                                           HexCase{u"00", 0}));

// Space, tab and LF are skipped between digits, while CR and other characters end the number. A
// prefix counts at the very start only: " 0x8A" reads its 0 and stops at x.
INSTANTIATE_TEST_SUITE_P(
    StopsAndSkips, HexToIntReads,
    ::testing::Values(HexCase{u"1G", 1}, HexCase{u"G1", 0}, HexCase{u" 8", 8}, HexCase{u"8 A", 138},
                      HexCase{u"\t8", 8}, HexCase{u"8\n", 8}, HexCase{u"\n\t 8 \tA", 138},
                      HexCase{u"\r8", 0}, HexCase{u"8\r", 8}, HexCase{u"&O17", 0},
                      HexCase{u"-1", 0}, HexCase{u"+1", 0}, HexCase{u"0x 8A", 138},
                      HexCase{u" 0x8A", 0}, HexCase{u"\u00A08", 0}, HexCase{u"\uFF18", 0}));

// Four digits are taken as a bit pattern, so 8000 is -32768. With more digits the value itself
// must fit: 07FFF is 32767, but 08000 gives 0.
INSTANTIATE_TEST_SUITE_P(SixteenBitRange, HexToIntReads,
                         ::testing::Values(HexCase{u"FFFF", -1}, HexCase{u"7FFF", 32767},
                                           HexCase{u"8000", -32768}, HexCase{u"&HFFFF", -1},
                                           HexCase{u"07FFF", 32767},
                                           HexCase{u"00000000000000000001", 1},
                                           HexCase{u"08000", 0}, HexCase{u"10000", 0},
                                           HexCase{u"FFFFFFFFFFFFFFFFFFFF", 0}));

}  // namespace

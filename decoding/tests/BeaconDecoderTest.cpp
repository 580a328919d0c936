// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "BeaconDecoder.h"
#include "StoreFixture.h"
#include "TestSupport.h"

namespace {

using Module1::DecodeBeaconText;
using Module1::RecordCount;
using Module1::Records;
using TestSupport::FrameLine;

// Feeds short beacon texts to the decoder and checks what it leaves in the shared store: record
// slots, frame counts and the last normalised line. Results arrive only through those globals, so
// a test reads or copies them before the next decode. Parameterised suites cover the byte
// arithmetic and the agreement of the two entry points; single tests cover line splitting, kept
// slots and the hundred-slot limit.
std::string General15(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// --- Byte values ----------------------------------------------------------------------------

struct ByteCase {
    int byte;
    const char* current;  // mA, as general number text with 15 significant digits
    const char* voltage;  // V
};

class ConvertsBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ConvertsBytes, ExactlyInTheFixedOrderOfOperations) {
    const ByteCase& c = GetParam();
    // This suite derives straight from TestWithParam, so it clears the store itself; otherwise
    // values would carry over from an earlier case.
    Module1::ResetStore();
    DecodeBeaconText(FrameLine(c.byte, c.byte, c.byte));
    ASSERT_EQ(RecordCount, 1);

    // 16-bit product first, then divide by 255, subtract 10, multiply by 1000: bit for bit.
    const double product = static_cast<double>(static_cast<std::int16_t>(c.byte * 20));
    EXPECT_EQ(Records(1).Value(1), static_cast<double>(c.byte));
    EXPECT_EQ(Records(1).Value(2), 1000.0 * (product / 255.0 - 10.0));
    EXPECT_EQ(Records(1).Value(3), product / 255.0);
    EXPECT_EQ(General15(Records(1).Value(2)), c.current);
    EXPECT_EQ(General15(Records(1).Value(3)), c.voltage);
}

// Byte 7F gives 127 * 20 = 2540, then 2540 / 255 = 9.96078..., and less 10, times 1000,
// -39.2156862745097. Exact arithmetic would end in 098: the subtraction cancels leading digits and
// exposes the rounding, so a rearranged formula can fail here.
INSTANTIATE_TEST_SUITE_P(Table, ConvertsBytes,
                         ::testing::Values(ByteCase{0x00, "-10000", "0"},
                                           ByteCase{0x01, "-9921.56862745098",
                                                    "0.0784313725490196"},
                                           ByteCase{0x7F, "-39.2156862745097", "9.96078431372549"},
                                           ByteCase{0x80, "39.2156862745097", "10.0392156862745"},
                                           ByteCase{0xB4, "4117.64705882353", "14.1176470588235"},
                                           ByteCase{0xFF, "10000", "20"}));

// --- Decoding whole texts -------------------------------------------------------------------

class Decoder : public FreshStore {};

TEST_F(Decoder, ReadsTheExampleFrame) {
    DecodeBeaconText(u"KORVANTEL S1 8A 7F B4 12");
    ASSERT_EQ(RecordCount, 1);
    EXPECT_EQ(Records(1).Value(1), 138.0);
    EXPECT_EQ(General15(Records(1).Value(2)), "-39.2156862745097");
    EXPECT_EQ(General15(Records(1).Value(3)), "14.1176470588235");
    EXPECT_EQ(Module1::CurrentLine, u"S18A7FB412");
}

// A bare tag is already a frame. Missing or non-hexadecimal fields read as 0 without shifting the
// others: after ZZ, B4 is still the third field.
TEST_F(Decoder, UnreadableFieldsGiveZeroBytes) {
    DecodeBeaconText(u"S1\r\nS1 8A 7F\r\nS1 ZZ 7F B4");
    ASSERT_EQ(RecordCount, 3);
    EXPECT_EQ(Records(1).Value(1), 0.0);
    // A zero byte means 1000 * (0 - 10), so a missing current field shows as -10000, not 0.
    EXPECT_EQ(Records(1).Value(2), -10000.0);
    EXPECT_EQ(Records(1).Value(3), 0.0);
    EXPECT_EQ(Records(2).Value(1), 138.0);
    EXPECT_EQ(Records(2).Value(3), 0.0);
    EXPECT_EQ(Records(3).Value(1), 0.0);
    EXPECT_EQ(General15(Records(3).Value(3)), "14.1176470588235");
}

// The space inside KORV ANTEL keeps the word from being removed, because words are taken out
// before spaces; that line therefore does not begin with S1 and takes no slot.
TEST_F(Decoder, KeepsFramesInLineOrderAmongChatter) {
    DecodeBeaconText(u"CQ CQ DE QX9ZT\r\n" + FrameLine(1, 0, 0) +
                     u"\r\nKORV ANTEL S1 55 55 55\r\n" + u"garbled e e t\r\n" + FrameLine(2, 0, 0) +
                     u"\r\n" + FrameLine(3, 0, 0));
    ASSERT_EQ(RecordCount, 3);
    EXPECT_EQ(Module1::FramesFound, 3);
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(Records(slot).Value(1), slot);
}

// Only RecordCount tells which slots belong to the latest decode; a reader going past it sees
// values from earlier texts.
TEST_F(Decoder, ShorterDecodeLeavesHigherSlotsAsTheyWere) {
    std::u16string five;
    for (int i = 1; i <= 5; ++i)
        five += FrameLine(i, i, i) + u"\r\n";
    DecodeBeaconText(five);
    ASSERT_EQ(RecordCount, 5);

    DecodeBeaconText(FrameLine(0xA1, 0, 0) + u"\r\n" + FrameLine(0xA2, 0, 0));
    ASSERT_EQ(RecordCount, 2);
    EXPECT_EQ(Records(1).Value(1), 0xA1);
    EXPECT_EQ(Records(2).Value(1), 0xA2);
    for (int slot = 3; slot <= 5; ++slot) {
        EXPECT_EQ(Records(slot).Value(1), slot);
        EXPECT_EQ(Records(slot).Value(3), static_cast<double>(slot * 20) / 255.0);
    }
    // A decoded zero byte would give -10000 here, so 0.0 shows the slot was never written.
    EXPECT_EQ(Records(6).Value(2), 0.0);

    DecodeBeaconText(u"no frame here");
    EXPECT_EQ(RecordCount, 0);
    EXPECT_EQ(Module1::FramesFound, 0);
    EXPECT_EQ(Records(1).Value(1), 0xA1);
    EXPECT_EQ(Records(5).Value(1), 5);
}

// The loop makes 137 frames and the unterminated last line one more. Frames past slot 100 are
// still counted and normalised, which is why CurrentLine holds the 138th.
TEST_F(Decoder, KeepsTheFirstHundredFramesAndCountsThemAll) {
    std::u16string text;
    for (int i = 1; i <= 137; ++i)
        text += FrameLine(i, 0x80, 0xFF) + u"\r\n";
    text += u"S1 FF";
    DecodeBeaconText(text);
    EXPECT_EQ(RecordCount, 100);
    EXPECT_EQ(Module1::FramesFound, 138);
    EXPECT_EQ(Records(1).Value(1), 1);
    EXPECT_EQ(Records(100).Value(1), 100);
    EXPECT_EQ(Records(100).Value(3), 20.0);
    EXPECT_EQ(Module1::CurrentLine, u"S1FF");
}

// A lone LF or CR stays inside its line, so the S1 after it is no line start. In the first text
// the third field is still 03, giving 3 * 20 / 255.
TEST_F(Decoder, LineFeedsAloneDoNotSeparateLines) {
    DecodeBeaconText(u"S1 01 02 03\nS1 04 05 06");
    ASSERT_EQ(RecordCount, 1);
    EXPECT_EQ(Records(1).Value(1), 1.0);
    EXPECT_EQ(Records(1).Value(3), 60.0 / 255.0);

    DecodeBeaconText(u"CQ\nS1 04 05 06\rS1 07 08 09");
    EXPECT_EQ(RecordCount, 0);
}

TEST_F(Decoder, TrailingLineBreakAddsAnEmptyLastLine) {
    DecodeBeaconText(u"S1 8A 7F B4\r\n");
    EXPECT_EQ(RecordCount, 1);
    EXPECT_EQ(Module1::CurrentLine, u"");
}

// The text is a view: nothing past its last character may be read, also where it ends with a
// line break and so with an empty last line (a sanitizer build catches a stray read here).
TEST_F(Decoder, ReadsNothingPastTheEndOfTheText) {
    for (const std::u16string_view text :
         {u"S1 8A 7F B4\r\n", u"KORVANTEL S1 8A\r\n\r\n", u"S\r\n", u"\r\n"}) {
        const std::vector<char16_t> exact(text.begin(), text.end());  // no terminator after it
        const std::u16string_view view(exact.data(), exact.size());
        DecodeBeaconText(view);
        EXPECT_EQ(Module1::CurrentLine, u"");
        std::vector<char16_t> displayed(exact);
        // Drops the LF and overwrites the CR, so the final pair becomes one paragraph separator.
        // Each text must therefore end in CR LF, which also keeps back() valid for the shortest
        // one.
        displayed.pop_back();
        displayed.back() = u'\u2029';
        Module1::DecodeDisplayedText(std::u16string_view(displayed.data(), displayed.size()));
        EXPECT_EQ(Module1::CurrentLine, u"");
    }
}

TEST_F(Decoder, EmptyTextHasNoLines) {
    DecodeBeaconText(u"S1 8A 7F B4\r\nkorvantel cq");
    EXPECT_EQ(Module1::CurrentLine, u"CQ");
    // Unlike a text ending in a line break, this one has not even an empty line to examine: the
    // count drops to 0, but slot 1 and CurrentLine keep their contents.
    DecodeBeaconText(u"");
    EXPECT_EQ(RecordCount, 0);
    EXPECT_EQ(Records(1).Value(1), 138.0);
    EXPECT_EQ(Module1::CurrentLine, u"CQ");  // no line was examined
}

TEST_F(Decoder, TypedFrameCountsFromItsTag) {
    const std::u16string typed = u"s1 8a 7f b4";
    // The single key s gives no frame; s1 gives one, and it stays one while fields are half typed.
    // The last pass decodes the whole text, which the checks after the loop rely on.
    for (std::size_t length = 1; length <= typed.size(); ++length) {
        DecodeBeaconText(std::u16string_view(typed).substr(0, length));
        EXPECT_EQ(RecordCount, length >= 2 ? 1 : 0) << "after " << length << " keys";
    }
    EXPECT_EQ(Records(1).Value(1), 138.0);
    EXPECT_EQ(General15(Records(1).Value(3)), "14.1176470588235");
}

TEST_F(Decoder, LeavesTheTextUnchanged) {
    const std::u16string text = u"korvantel s1 8a 7f b4\r\nS1 FF";
    const std::u16string copy = text;
    DecodeBeaconText(text);
    EXPECT_EQ(text, copy);
}

// --- Texts as a text widget holds them -----------------------------------------------------

class DecodesDisplayedText : public FreshStore,
                             public ::testing::WithParamInterface<std::u16string> {};

TEST_P(DecodesDisplayedText, AsTheTextWithCrLfForEachSeparator) {
    const std::u16string& raw = GetParam();
    const std::u16string converted = TestSupport::WithCrLfForSeparators(raw);

    // Slot values left over from an earlier decode must be kept alike too.
    DecodeBeaconText(u"S1 11 22 33\r\nS1 44 55 66\r\nS1 77 88 99\r\nstale");
    Module1::DecodeDisplayedText(raw);
    // Both decoders write the same globals, so this outcome is copied before the second run
    // overwrites it.
    const int count = RecordCount;
    const std::int64_t found = Module1::FramesFound;
    const std::u16string line = Module1::CurrentLine;
    const TestSupport::StoreValues values = TestSupport::Snapshot();

    // Seeds the same slots and last line again so both runs start alike. Only slots 1 to 3 are
    // rewritten, so a text with more than three frames would leave higher slots behind for the
    // second run.
    DecodeBeaconText(u"S1 11 22 33\r\nS1 44 55 66\r\nS1 77 88 99\r\nstale");
    DecodeBeaconText(converted);
    EXPECT_EQ(count, RecordCount);
    EXPECT_EQ(found, Module1::FramesFound);
    EXPECT_EQ(line, Module1::CurrentLine);
    EXPECT_TRUE(TestSupport::SameBits(values, TestSupport::Snapshot()));
}

// Several texts put a separator where joining its neighbours would change the result: between a CR
// and an LF, which then form no pair, and inside the beacon word, whose halves on two lines are
// not removed.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodesDisplayedText,
    ::testing::Values(
        u"", u"\u2029", u"S1 8A 7F B4\u2029korvantel s1 01 02 03", u"S1 8A\r\u2029S1 7F",
        u"S1 8A 7F B4\r\nS1 01\u2028S1 02\u2029", u"\r\u2028\n", u"S1\u2029\nS1 05\r\u2029\r\n",
        u"KORVANTEL\u2029S1 FF FF FF\u2028\u2028KORV\u2029ANTEL S1 01",
        u"cq cq\u2028 s 1 0a 0b 0c korvantel\u2029 x\u2028",
        u"CQ CQ CQ DE QX9ZT QX9ZT K\u2029korvantel s1 0a 0b 0c 0d 0e\r\u2029 S1 01 02 "
        u"03 04 05 06 07\u2028KORVANTEL S1 FF\r\n\r\u2028"));

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the decoder records beside the store: for each stored frame, which fields read whole
// (exactly two hexadecimal digits), their characters as received and the byte read from them,
// and where the frame's line stands. The values are the hex reader's either way.
#include <string>
#include <string_view>

#include "BeaconDecoder.h"
#include "FieldReadings.h"
#include "StoreFixture.h"

namespace {

using Module1::FieldReadings;

struct FieldsCase {
    const char16_t* line;
    // Each field as received, and whether it reads whole: "8A+" reads whole, "BZ-" does not.
    const char16_t* rssi;
    const char16_t* current;
    const char16_t* voltage;
};

std::u16string Described(const Module1::FieldReading& field) {
    return std::u16string(field.Received()) + (field.readsWhole ? u"+" : u"-");
}

std::string Printable(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text)
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return out;
}

class RecordsFields : public FreshStore, public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(RecordsFields, OfEachStoredFrame) {
    const FieldsCase& c = GetParam();
    // The frame stands second, after a frame read whole and a line that is none.
    const std::u16string text = std::u16string(u"S1 01 02 03\r\nCQ DE QX9ZT\r\n") + c.line;
    for (const bool displayed : {false, true}) {
        SCOPED_TRACE(displayed ? "as a widget holds it" : "CR LF");
        if (displayed) {
            // Each CR LF as the paragraph separator a text widget holds in its place.
            std::u16string widget;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const bool pair = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
                widget.push_back(pair ? u'\u2029' : text[i]);
                i += pair ? 1 : 0;
            }
            Module1::DecodeDisplayedText(widget);
        } else {
            Module1::DecodeBeaconText(text);
        }
        ASSERT_EQ(Module1::RecordCount, 2);
        EXPECT_EQ(Printable(Described(FieldReadings(2).Field(1))), Printable(c.rssi));
        EXPECT_EQ(Printable(Described(FieldReadings(2).Field(2))), Printable(c.current));
        EXPECT_EQ(Printable(Described(FieldReadings(2).Field(3))), Printable(c.voltage));
        // The byte a reading carries is the one the stored value was made from.
        EXPECT_EQ(Module1::Records(2).Value(1), FieldReadings(2).Field(1).byte);
        for (int q = 1; q <= 3; ++q)
            EXPECT_TRUE(FieldReadings(1).Field(q).readsWhole);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordsFields,
    ::testing::Values(
        FieldsCase{u"KORVANTEL S1 8A 7F B4 12", u"8A+", u"7F+", u"B4+"},
        FieldsCase{u"S 1 8 A 7 F B 4", u"8A+", u"7F+", u"B4+"},        // spaced
        FieldsCase{u"s18a7fb4", u"8a+", u"7f+", u"b4+"},               // touching, as typed
        FieldsCase{u"S1 8A KORVANTEL 7F B4", u"8A+", u"7F+", u"B4+"},  // the word removed
        FieldsCase{u"S1 5B A1 BZ", u"5B+", u"A1+", u"BZ-"},            // garbled
        FieldsCase{u"S1 8A 7F B", u"8A+", u"7F+", u"B-"},              // short
        FieldsCase{u"S1 8A 7F", u"8A+", u"7F+", u"-"},                 // missing
        FieldsCase{u"S1", u"-", u"-", u"-"},                           // all missing
        FieldsCase{u"S1 0x 7F B4", u"0x-", u"7F+", u"B4+"},            // a prefix alone
        FieldsCase{u"S1\t8 7F B4", u"\t8-", u"7F+", u"B4+"},           // a tab stays
        FieldsCase{u"S1 8A 7F B\uFF14", u"8A+", u"7F+", u"B\uFF14-"},  // a wide digit
        // out of place: whole hex fields that are no fields of the frame's shape
        FieldsCase{u"S1 8A 7F B4\nS1 01 02 03", u"8A-", u"7F-", u"B4-"},  // LF runs on
        FieldsCase{u"S1 EEF5D &0", u"EE-", u"F5-", u"D&-"},               // a field split
        FieldsCase{u"S1 8A7 FB4", u"8A-", u"7F-", u"B4-"},                // split by a space
        FieldsCase{u"S1 8A.7F.B4", u"8A-", u".7-", u"F.-"},               // not a space
        FieldsCase{u"S1 8A 7F B4X", u"8A-", u"7F-", u"B4-"},              // run into more
        FieldsCase{u"S18A7FB412", u"8A+", u"7F+", u"B4+"},                // spaces dropped
        FieldsCase{u"S 1 8 A 7F B4 TU", u"8A+", u"7F+", u"B4+"}),         // spaced out
    [](const ::testing::TestParamInfo<FieldsCase>& param) {
        return "Line" + std::to_string(param.index);
    });

class FieldsBesideTheStore : public FreshStore {};

// A shorter text rewrites the readings of its own frames only: those above its count stay with
// the values they belong to.
TEST_F(FieldsBesideTheStore, StayWithTheirSlots) {
    Module1::DecodeBeaconText(u"S1 01 02 03\r\nS1 04 05 0G\r\nS1 07 08 09\r\nS1 ZZ 11 12");
    ASSERT_EQ(Module1::RecordCount, 4);
    EXPECT_FALSE(FieldReadings(2).Field(3).readsWhole);
    EXPECT_FALSE(FieldReadings(4).Field(1).readsWhole);

    Module1::DecodeBeaconText(u"S1 0Z 02 03");
    ASSERT_EQ(Module1::RecordCount, 1);
    EXPECT_FALSE(FieldReadings(1).Field(1).readsWhole);
    EXPECT_TRUE(FieldReadings(1).Field(3).readsWhole);
    EXPECT_TRUE(FieldReadings(2).Field(3).Received() == u"0G");
    EXPECT_FALSE(FieldReadings(2).Field(3).readsWhole);
    EXPECT_FALSE(FieldReadings(4).Field(1).readsWhole);
    EXPECT_EQ(Module1::Records(4).Value(1), 0.0);

    Module1::DecodeBeaconText(u"no frames");
    EXPECT_EQ(Module1::RecordCount, 0);
    EXPECT_FALSE(FieldReadings(1).Field(1).readsWhole);
}

// Where each stored frame's line stands in the text decoded, counted as the text holds its
// breaks; CountFrames finds as many frames; one reset clears the store and all beside it.
TEST_F(FieldsBesideTheStore, LinePlacesAndOneReset) {
    using Module1::FrameLines;
    using Module1::LinePlace;
    Module1::DecodeBeaconText(u"CQ\r\nKORVANTEL S1 01 02 03\r\nS1 04");
    ASSERT_EQ(Module1::RecordCount, 2);
    EXPECT_EQ(FrameLines(1), (LinePlace{4, 21}));
    EXPECT_EQ(FrameLines(2), (LinePlace{27, 5}));

    const std::u16string_view displayed = u"CQ\u2029KORVANTEL S1 01 02 03\u2028S1 04";
    EXPECT_EQ(Module1::CountFrames(displayed), 2);
    EXPECT_EQ(Module1::CountFrames(u""), 0);
    Module1::DecodeDisplayedText(displayed);
    EXPECT_EQ(FrameLines(1), (LinePlace{3, 21}));
    EXPECT_EQ(FrameLines(2), (LinePlace{25, 5}));

    Module1::ResetStore();
    EXPECT_EQ(Module1::RecordCount, 0);
    EXPECT_EQ(Module1::FramesFound, 0);
    EXPECT_TRUE(Module1::CurrentLine.empty());
    EXPECT_EQ(Module1::Records(2).Value(1), 0.0);
    EXPECT_EQ(FieldReadings(2), Module1::FrameReading{});
    EXPECT_EQ(FrameLines(2), LinePlace{});
}

// Slots no decode reached flag nothing.
TEST_F(FieldsBesideTheStore, NothingFlaggedInSlotsNeverWritten) {
    Module1::DecodeBeaconText(u"S1");
    EXPECT_TRUE(FieldReadings(100).Field(3).readsWhole);
    EXPECT_EQ(FieldReadings(100).Field(3).length, 0);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
//
// DecodeBeaconText on any text: never crashes, leaves the text alone, keeps the count within
// the store, touches no slot above the new count, stores only values inside each quantity's
// range, and agrees value for value with a plain, slow reading of the same text, as it does on
// how each stored frame's fields read (FieldReadings), which are kept beside the slots above the
// count as their values are, and on where each stored frame's line stands (FrameLines).
// Decoding the text as a text widget holds it, with separators for line breaks, agrees bit for
// bit with decoding it after each separator has been replaced by CR LF, and CountFrames counts
// as many frames in it. The frame groups of each line (near misses) stand where the plain
// reading's "S1" tags stand, the first of them at the line's start exactly when the line is a
// frame, and a limited reading visits exactly the groups whose tag stands before the limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BeaconDecoder.h"
#include "FieldReadings.h"
#include "FrameGroups.h"
#include "FuzzText.h"
#include "HexToInt.h"
#include "RecordStore.h"
#include "TestSupport.h"

namespace {

using Module1::Records;
using TestSupport::SameBits;
using TestSupport::StoreValues;

void Check(bool holds) {
    if (!holds)
        __builtin_trap();
}

struct Expected {
    double rssi, current, voltage;
};

double Scaled(std::int16_t byte) {
    return static_cast<double>(static_cast<std::int16_t>(byte * 20));
}

Expected Frame(std::u16string_view normalised) {
    const auto field = [&](std::size_t first) {
        return Module1::HexToInt(first < normalised.size() ? normalised.substr(first, 2)
                                                           : std::u16string_view());
    };
    return {static_cast<double>(field(2)), 1000.0 * (Scaled(field(4)) / 255.0 - 10.0),
            Scaled(field(6)) / 255.0};
}

constexpr int Slots = Module1::RecordSlots;

bool SameGroup(const FrameGroups::Group& a, const FrameGroups::Group& b) {
    return a.start == b.start && a.tag == b.tag && a.end == b.end && a.normalised == b.normalised &&
           a.fields == b.fields && a.kind == b.kind;
}

// The groups of one line against its plain normalised reading.
void CheckGroups(std::u16string_view line) {
    const std::u16string normalised = TestSupport::PlainNormalised(line);
    std::vector<std::size_t> tags;  // where each "S1" stands in the normalised line
    for (std::size_t k = 0; k + 1 < normalised.size(); ++k) {
        if (normalised[k] == u'S' && normalised[k + 1] == u'1')
            tags.push_back(k);
    }
    std::vector<FrameGroups::Group> groups = FrameGroups::Of(line);
    // A garbled tag: only on a line without "S1", last, where its end reads, apart by spaces,
    // as two characters and three hexadecimal pairs.
    if (!groups.empty() && groups.back().kind == FrameGroups::Kind::GarbledTag) {
        const FrameGroups::Group garbled = groups.back();
        groups.pop_back();
        Check(tags.empty() && groups.empty() && normalised.size() >= 8);
        const std::size_t n = normalised.size();
        Check(garbled.normalised == n - 8);
        Check(garbled.tagRead[0] == normalised[n - 8] && garbled.tagRead[1] == normalised[n - 7]);
        Check(
            !(normalised[n - 8] == u'S' && normalised[n - 7] >= u'0' && normalised[n - 7] <= u'9'));
        std::u16string spaced = TestSupport::PlainWithoutWord(line);
        while (!spaced.empty() && spaced.back() == u' ')
            spaced.pop_back();
        // "… hh hh hh" at the spaced end, the first pair maybe touching what is before it.
        std::vector<std::u16string> tokens;
        for (std::size_t k = 0; k < spaced.size();) {
            const std::size_t e = std::min(spaced.find(u' ', k), spaced.size());
            if (e > k)
                tokens.push_back(spaced.substr(k, e - k));
            k = e + 1;
        }
        Check(tokens.size() >= 3 && tokens[tokens.size() - 1].size() == 2 &&
              tokens[tokens.size() - 2].size() == 2 && tokens[tokens.size() - 3].size() >= 2);
        for (std::size_t k = n - 6; k < n; ++k)
            Check(Module1::HexDigitValue(normalised[k]) >= 0);
        Check(garbled.start == garbled.tag && garbled.tag < garbled.end &&
              garbled.end <= line.size());
    }
    Check(groups.size() == tags.size());
    Check(Module1::ReadLineHead(line).IsFrame() == (!groups.empty() && groups[0].BeginsLine()));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const FrameGroups::Group& group = groups[g];
        Check(group.normalised == tags[g]);
        Check(group.BeginsLine() == (g == 0 && tags[g] == 0));
        Check(group.start <= group.tag && group.tag < group.end && group.end <= line.size());
        Check(Module1::UpperCase(line[group.tag]) == u'S');
        const std::size_t next = g + 1 < tags.size() ? tags[g + 1] : normalised.size();
        const std::size_t room = next - tags[g] - 2;
        Check(group.fields == (room < 6 ? room : 6));
    }
    // Limited at the middle of the line: the groups whose tag stands before it, no more.
    const std::size_t limit = line.size() / 2;
    std::size_t visited = 0;
    FrameGroups::ForEach(
        line,
        [&](const FrameGroups::Group& group) {
            if (group.kind == FrameGroups::Kind::GarbledTag)
                return true;  // a limited reading does not look for one
            Check(visited < groups.size() && SameGroup(group, groups[visited]));
            Check(group.tag < limit);
            ++visited;
            return true;
        },
        limit);
    Check(visited == groups.size() || groups[visited].tag >= limit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = FuzzText::Make(data, size, u"S1 0123456789ABCDEF KORVANTEL \r\n\t");
    const std::u16string before = text;

    // The store carries over from earlier inputs, as it does from one paste to the next.
    const StoreValues store = TestSupport::Snapshot();
    const Module1::ReadingTable readings = Module1::FieldReadings;

    // Decoded from an exactly sized buffer, so that a read past the text's end is caught.
    const std::vector<char16_t> exact(text.begin(), text.end());
    Module1::DecodeBeaconText(std::u16string_view(exact.data(), exact.size()));
    const int count = Module1::RecordCount;

    Check(text == before);
    Check(count >= 0 && count <= Slots);
    Check(Module1::FramesFound >= 0);
    Check(count == (Module1::FramesFound < Slots ? Module1::FramesFound : Slots));
    for (int slot = count + 1; slot <= Slots; ++slot) {
        for (int q = 1; q <= 3; ++q)
            Check(SameBits(Records(slot).Value(q), store[slot - 1][q - 1]));
        Check(Module1::FieldReadings(slot) == readings(slot));
    }
    for (int slot = 1; slot <= count; ++slot) {
        const double rssi = Records(slot).Value(Module1::QuantityRssi);
        const double current = Records(slot).Value(Module1::QuantityCurrent);
        const double voltage = Records(slot).Value(Module1::QuantityVoltage);
        Check(rssi >= 0 && rssi <= 255 && rssi == static_cast<double>(static_cast<int>(rssi)));
        Check(current >= -10000 && current <= 10000);
        Check(voltage >= 0 && voltage <= 20);
    }

    // The same text read the slow way gives the same frames, bit for bit, and the same last line.
    const std::vector<std::u16string_view> lines = TestSupport::PlainLines(text);
    std::int64_t frames = 0;
    for (const std::u16string_view line : lines) {
        CheckGroups(line);
        const std::u16string normalised = TestSupport::PlainNormalised(line);
        if (normalised.size() < 2 || normalised[0] != u'S' || normalised[1] != u'1')
            continue;
        ++frames;
        if (frames > Slots)
            continue;
        const Expected expected = Frame(normalised);
        const auto& record = Records(static_cast<int>(frames));
        Check(SameBits(record.Value(1), expected.rssi));
        Check(SameBits(record.Value(2), expected.current));
        Check(SameBits(record.Value(3), expected.voltage));
        Check(Module1::FieldReadings(static_cast<int>(frames)) ==
              TestSupport::PlainFieldReadings(line));
        const Module1::LinePlace place{static_cast<std::size_t>(line.data() - text.data()),
                                       line.size()};
        Check(Module1::FrameLines(static_cast<int>(frames)) == place);
    }
    Check(frames == Module1::FramesFound);
    if (!lines.empty())
        Check(Module1::CurrentLine == TestSupport::PlainNormalised(lines.back()));

    // The same bytes as a widget's text: some units become separators.
    std::u16string displayed = text;
    for (std::size_t i = 0; i < displayed.size(); ++i) {
        if (displayed[i] == u'\t' || displayed[i] == u'5')
            displayed[i] = displayed[i] == u'\t' ? u'\u2029' : u'\u2028';
    }
    const std::u16string converted = TestSupport::WithCrLfForSeparators(displayed);
    const std::vector<char16_t> exactDisplayed(displayed.begin(), displayed.end());
    Module1::DecodeDisplayedText(std::u16string_view(exactDisplayed.data(), exactDisplayed.size()));
    const int displayedCount = Module1::RecordCount;
    const std::int64_t displayedFrames = Module1::FramesFound;
    const std::u16string displayedLine = Module1::CurrentLine;
    const StoreValues displayedStore = TestSupport::Snapshot();
    const Module1::ReadingTable displayedReadings = Module1::FieldReadings;
    Check(Module1::CountFrames(displayed) == displayedFrames);
    Module1::DecodeBeaconText(converted);
    Check(Module1::RecordCount == displayedCount);
    Check(Module1::FramesFound == displayedFrames);
    Check(Module1::CurrentLine == displayedLine);
    Check(SameBits(TestSupport::Snapshot(), displayedStore));
    Check(Module1::FieldReadings == displayedReadings);
    return 0;
}

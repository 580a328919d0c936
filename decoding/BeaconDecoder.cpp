// SPDX-License-Identifier: GPL-3.0-or-later
#include "BeaconDecoder.h"

#include <cfloat>
#include <cstdint>

#include "BeaconLine.h"
#include "FieldReadings.h"
#include "LineScan.h"
#include "RecordStore.h"

// Each step of the conversion below must round to double and nothing wider, or the stored values
// would differ in their last digits from one processor to another (x87 arithmetic keeps 80-bit
// intermediates). The build also turns off fused multiply-add for this library.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must not use extended precision");

namespace Module1 {

namespace {

constexpr double FullScale = 20.0;  // the value of byte 255: 20 V, or 20 A of current span
constexpr double ByteMax = 255.0;
constexpr double CurrentOffset = 10.0;  // byte 0 is -10 A
constexpr double MilliampsPerAmpere = 1000.0;

// The byte times the full scale, formed as a 16-bit product: a field holds at most two
// characters, so the byte is 0..255 and the product always fits.
double ScaledByte(std::int16_t byte) {
    const auto product = static_cast<std::int16_t>(byte * static_cast<std::int16_t>(FullScale));
    return static_cast<double>(product);
}

}  // namespace

void StoreFrame(const FrameReading& fields, BeaconRecord& record) {
    record.Value(QuantityRssi) = static_cast<double>(fields.Field(QuantityRssi).byte);

    // The order of operations is fixed: it decides the last digits of the stored value.
    const double current = ScaledByte(fields.Field(QuantityCurrent).byte);
    record.Value(QuantityCurrent) = MilliampsPerAmpere * (current / ByteMax - CurrentOffset);

    const double voltage = ScaledByte(fields.Field(QuantityVoltage).byte);
    record.Value(QuantityVoltage) = voltage / ByteMax;
}

namespace {

// Calls visit(line, frame, last) for each line of a non-empty text, first to last, telling
// whether it is a frame and whether it is the text's last line.
template <Scan::Breaks Kind, typename Visit>
void WalkLines(std::u16string_view text, Visit&& visit) {
    const char16_t* const end = text.data() + text.size();
    const char16_t* line = text.data();
    for (;;) {
        // A line's start is read only until it is known whether it is a frame; the search for
        // its end goes on from there.
        const Scan::Tag tag = Scan::ReadTagFast(line, end);
        const char16_t* const lineEnd = Scan::FindBreak<Kind>(tag.stop, end);
        const std::u16string_view whole(line, static_cast<std::size_t>(lineEnd - line));
        visit(whole, tag.frame, lineEnd == end);
        if (lineEnd == end)
            return;
        line = lineEnd + Scan::BreakLength<Kind>(lineEnd);
    }
}

template <Scan::Breaks Kind>
void Decode(std::u16string_view text) {
    RecordCount = 0;
    FramesFound = 0;
    if (text.empty())
        return;  // no line, so the working buffer keeps what it holds
    std::int64_t frames = 0;
    WalkLines<Kind>(text, [&](std::u16string_view whole, bool frame, bool last) {
        if (frame) {
            ++frames;
            if (RecordCount < RecordSlots) {  // once the store is full, frames are counted
                ++RecordCount;
                ReadFrame(whole, FieldReadings(RecordCount), Records(RecordCount));
                FrameLines(RecordCount) = {static_cast<std::size_t>(whole.data() - text.data()),
                                           whole.size()};
            }
        }
        // Only the last line stays in the working buffer, so only it is normalised whole.
        if (last)
            NormaliseLine(whole, CurrentLine);
    });
    FramesFound = frames;
}

}  // namespace

void DecodeBeaconText(std::u16string_view text) {
    Decode<Scan::Breaks::CrLf>(text);
}

void DecodeDisplayedText(std::u16string_view rawText) {
    Decode<Scan::Breaks::CrLfAndSeparators>(rawText);
}

std::int64_t CountFrames(std::u16string_view displayedText) {
    std::int64_t frames = 0;
    if (!displayedText.empty()) {
        WalkLines<Scan::Breaks::CrLfAndSeparators>(
            displayedText, [&frames](std::u16string_view, bool frame, bool) { frames += frame; });
    }
    return frames;
}

}  // namespace Module1

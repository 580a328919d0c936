// SPDX-License-Identifier: GPL-3.0-or-later
#include "BeaconDecoder.h"

#include <cstdint>

#include "BeaconLine.h"
#include "HexToInt.h"
#include "RecordStore.h"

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

void StoreFrame(const LineHead& frame, BeaconRecord& record) {
    record.Value(QuantityRssi) = static_cast<double>(HexToInt(frame.Field(QuantityRssi)));

    // The order of operations is fixed: it decides the last digits of the stored value.
    const double current = ScaledByte(HexToInt(frame.Field(QuantityCurrent)));
    record.Value(QuantityCurrent) = MilliampsPerAmpere * (current / ByteMax - CurrentOffset);

    const double voltage = ScaledByte(HexToInt(frame.Field(QuantityVoltage)));
    record.Value(QuantityVoltage) = voltage / ByteMax;
}

void DecodeBeaconText(std::u16string_view text) {
    RecordCount = 0;
    FramesFound = 0;
    std::u16string_view lastLine;
    bool anyLine = false;

    ForEachLine(text, [&](std::u16string_view line, std::size_t) {
        lastLine = line;
        anyLine = true;
        const LineHead head = ReadLineHead(line);
        if (!head.IsFrame())
            return;
        ++FramesFound;
        if (RecordCount >= RecordSlots)
            return;  // the store is full; later frames are counted
        ++RecordCount;
        StoreFrame(head, Records(RecordCount));
    });

    // Only the last line examined stays in the working buffer, so only it is normalised whole.
    if (anyLine)
        NormaliseLine(lastLine, CurrentLine);
}

}  // namespace Module1

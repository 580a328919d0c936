// SPDX-License-Identifier: GPL-3.0-or-later
//
// How the fields of each stored frame read, kept beside the record store by the decoder: whether
// each field holds exactly two hexadecimal digits, and its characters as received, so that the
// window can flag a value that comes from a field the hex reader could not read whole. The values
// themselves are in Records, as the hex reader gives them either way.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "BeaconLine.h"
#include "RecordStore.h"

namespace Module1 {

// One field of a frame.
struct FieldReading {
    std::array<char16_t, 2> received{};  // its characters as they stand in the line received
    std::uint8_t length = 0;             // how many: 2, or fewer where the line ends first
    bool readsWhole = true;              // exactly two hexadecimal digits

    std::u16string_view Received() const { return {received.data(), length}; }
    bool operator==(const FieldReading&) const = default;
};

// The three fields of one frame, by quantity 1..3. A slot that no decode reached holds no frame
// and flags nothing.
class FrameReading {
  public:
    // Throws std::out_of_range for a quantity outside 1..3.
    FieldReading& Field(int quantity);
    const FieldReading& Field(int quantity) const;
    bool operator==(const FrameReading&) const = default;

  private:
    std::array<FieldReading, QuantityCount> fields_{};
};

// One FrameReading per slot of Records, indexed 1..RecordSlots; a decode rewrites those of the
// slots it stores, in the same pass, and leaves the others as it leaves their values.
class ReadingTable {
  public:
    // Throws std::out_of_range for a slot outside 1..RecordSlots.
    FrameReading& operator()(int slot);
    const FrameReading& operator()(int slot) const;
    bool operator==(const ReadingTable&) const = default;

  private:
    std::array<FrameReading, RecordSlots> slots_{};
};

extern ReadingTable FieldReadings;

// How a frame's field reads, from the frame's head and its line as received.
FieldReading ReadField(const LineHead& head, std::u16string_view line, int quantity);

// All three fields.
FrameReading ReadFields(const LineHead& head, std::u16string_view line);

}  // namespace Module1

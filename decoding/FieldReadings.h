// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the decoder keeps beside the record store about each stored frame, in tables indexed
// exactly as Records is: how each field read (whether it holds exactly two hexadecimal digits,
// its characters as received and the byte the hex reader took from it), so that the window can
// flag a value that comes from a field the hex reader could not read whole; and where the frame's
// line stands in the decoded text, so that nobody splits the text again to find it. The values
// themselves are in Records, as the hex reader gives them either way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "BeaconLine.h"
#include "RecordStore.h"

namespace Module1 {

// One field of a frame.
struct FieldReading {
    std::array<char16_t, 2> received{};  // its characters as they stand in the line received
    std::uint8_t length = 0;             // how many: 2, or fewer where the line ends first
    bool readsWhole = true;              // exactly two hexadecimal digits, in place
    bool inPlace = true;                 // the frame's fields stand where a frame's fields do
    std::int16_t byte = 0;               // what the hex reader took from the field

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

// One FrameReading per slot of Records; a decode rewrites those of the slots it stores, in the
// same pass, and leaves the others as it leaves their values.
using ReadingTable = SlotTable<FrameReading>;

extern ReadingTable FieldReadings;

// Where a stored frame's line stands in the text the decoder was handed: its first character and
// its length without its break. For a text widget's text, a position of its document.
struct LinePlace {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const LinePlace&) const = default;
};

extern SlotTable<LinePlace> FrameLines;

// True when a frame line's fields stand where a frame's fields stand, in the line as received.
// Decoders drop spaces ("S18A7FB4", "S18A7FB412") and space out single characters ("S 1 8 A 7F
// B4"), so a run of characters between spaces may hold the tag and whole fields, or one
// character alone; a frame is out of place where a longer run begins or ends inside a field
// ("S1 EEF5D &0", "S1 8A7 FB4"), or where the third field runs into characters other than
// hexadecimal digits ("S1 8A 7F B4X", "S1 8A.7F.B4"). A frame whose fields are out of place is a
// garbled copy, even where each field holds two hexadecimal digits.
bool FieldsInPlace(const LineHead& head, std::u16string_view line);

// How a frame's field reads, from the frame's head and its line as received; `inPlace` is what
// FieldsInPlace says of the frame.
FieldReading ReadField(const LineHead& head, std::u16string_view line, int quantity,
                       bool inPlace = true);

// All three fields.
FrameReading ReadFields(const LineHead& head, std::u16string_view line);

// One line decoded on its own: false for a line that is no frame (nothing is written); for a
// frame line, how its fields read and the engineering values they give.
bool ReadFrame(std::u16string_view line, FrameReading& fields, BeaconRecord& record);

}  // namespace Module1

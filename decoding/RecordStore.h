// SPDX-License-Identifier: GPL-3.0-or-later
//
// The record store: the outcome of the latest decode of the paste box, shared by the decoder
// (which writes it), the record browser and the chart (which read it). It lives for the whole
// run and is never resized or cleared; a decode only rewrites slots 1 .. RecordCount.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Module1 {

// Quantity indexes, shared by the readouts, the option buttons and the chart.
inline constexpr int QuantityRssi = 1;
inline constexpr int QuantityCurrent = 2;  // battery current, mA
inline constexpr int QuantityVoltage = 3;  // battery voltage, V
inline constexpr int QuantityCount = 3;

inline constexpr int RecordSlots = 100;

// Where a 1-based index (a slot, a quantity) stands in a 0-based array of `last` elements; throws
// std::out_of_range, naming `what`, for an index outside 1..last.
std::size_t CheckedIndex(int index, int last, const char* what);

// The three engineering values of one decoded frame, indexed 1..3 by quantity.
class BeaconRecord {
  public:
    // Throws std::out_of_range for a quantity outside 1..3.
    double& Value(int quantity);
    const double& Value(int quantity) const;

  private:
    std::array<double, QuantityCount> values_{};
};

// One Slot per record slot, indexed 1..RecordSlots exactly as Records is: the store's values and
// what the decoder keeps beside them about each frame share this one indexing.
template <typename Slot>
class SlotTable {
  public:
    // Throws std::out_of_range for a slot outside 1..RecordSlots.
    Slot& operator()(int slot) { return slots_[CheckedIndex(slot, RecordSlots, "record slot")]; }
    const Slot& operator()(int slot) const {
        return slots_[CheckedIndex(slot, RecordSlots, "record slot")];
    }
    bool operator==(const SlotTable&) const = default;

  private:
    std::array<Slot, RecordSlots> slots_{};
};

// Exactly RecordSlots records, every value 0 at program start.
using RecordTable = SlotTable<BeaconRecord>;

extern RecordTable Records;

// Frames held in slots 1 .. RecordCount by the latest decode; 0 .. RecordSlots.
extern std::int16_t RecordCount;

// Frames the latest decoded text held, also those beyond the last slot; equals RecordCount
// unless the text held more than RecordSlots frames.
extern std::int64_t FramesFound;

// The decoder's working buffer: the normalised text of the last line it examined.
extern std::u16string CurrentLine;

// Puts the whole store back as the program starts: every value 0, no frames, no last line, and
// what the decoder keeps beside the slots (FrameReadings.h) cleared with them.
void ResetStore();

}  // namespace Module1

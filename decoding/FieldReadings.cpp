// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldReadings.h"

namespace Module1 {

ReadingTable FieldReadings;

FieldReading& FrameReading::Field(int quantity) {
    return fields_[CheckedIndex(quantity, QuantityCount, "quantity")];
}

const FieldReading& FrameReading::Field(int quantity) const {
    return fields_[CheckedIndex(quantity, QuantityCount, "quantity")];
}

FrameReading& ReadingTable::operator()(int slot) {
    return slots_[CheckedIndex(slot, RecordSlots, "record slot")];
}

const FrameReading& ReadingTable::operator()(int slot) const {
    return slots_[CheckedIndex(slot, RecordSlots, "record slot")];
}

FieldReading ReadField(const LineHead& head, std::u16string_view line, int quantity) {
    FieldReading reading;
    reading.readsWhole = head.FieldReadsWhole(quantity);  // also checks the quantity
    // Normalisation only upper-cased the field's characters and dropped what stands between
    // them: each one's origin is where it stands in the line.
    const auto first = static_cast<std::size_t>(quantity) * 2;
    for (std::size_t i = first; i < first + 2 && i < head.length; ++i)
        reading.received[reading.length++] = line[head.origin[i]];
    return reading;
}

FrameReading ReadFields(const LineHead& head, std::u16string_view line) {
    FrameReading reading;
    for (int quantity = 1; quantity <= QuantityCount; ++quantity)
        reading.Field(quantity) = ReadField(head, line, quantity);
    return reading;
}

}  // namespace Module1

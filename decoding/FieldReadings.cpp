// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldReadings.h"

#include "BeaconDecoder.h"
#include "HexToInt.h"

namespace Module1 {

ReadingTable FieldReadings;
SlotTable<LinePlace> FrameLines;

FieldReading& FrameReading::Field(int quantity) {
    return fields_[CheckedIndex(quantity, QuantityCount, "quantity")];
}

const FieldReading& FrameReading::Field(int quantity) const {
    return fields_[CheckedIndex(quantity, QuantityCount, "quantity")];
}

FieldReading ReadField(const LineHead& head, std::u16string_view line, int quantity) {
    FieldReading reading;
    reading.readsWhole = head.FieldReadsWhole(quantity);  // also checks the quantity
    reading.byte = HexToInt(head.Field(quantity));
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

bool ReadFrame(std::u16string_view line, FrameReading& fields, BeaconRecord& record) {
    const LineHead head = ReadLineHead(line);
    if (!head.IsFrame())
        return false;
    fields = ReadFields(head, line);
    StoreFrame(fields, record);
    return true;
}

}  // namespace Module1

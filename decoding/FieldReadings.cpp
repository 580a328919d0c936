// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldReadings.h"

#include <algorithm>
#include <array>

#include "BeaconDecoder.h"
#include "HexToInt.h"
#include "LineScan.h"

namespace Module1 {

ReadingTable FieldReadings;
SlotTable<LinePlace> FrameLines;

FieldReading& FrameReading::Field(int quantity) {
    return fields_[CheckedIndex(quantity, QuantityCount, "quantity")];
}

const FieldReading& FrameReading::Field(int quantity) const {
    return fields_[CheckedIndex(quantity, QuantityCount, "quantity")];
}

bool FieldsInPlace(const LineHead& head, std::u16string_view line) {
    // The frame's normalised characters (tag and fields) and, where all three fields are there,
    // the one after them, with where each stands in the line as received.
    std::array<std::size_t, LineHead::Size + 1> origin{};
    std::array<char16_t, LineHead::Size + 1> text{};
    std::size_t count = head.length;
    std::copy_n(head.origin.begin(), count, origin.begin());
    std::copy_n(head.text.begin(), count, text.begin());
    if (count == LineHead::Size) {
        // The walk of the normalised line keeps no state across a normalised character, so it
        // may start right after one.
        const std::size_t after = origin[count - 1] + 1;
        Scan::WalkNormalised(line.substr(after), [&](char16_t c, std::size_t i) {
            origin[count] = after + i;
            text[count] = c;
            ++count;
            return false;
        });
    }
    const auto spaceBefore = [&](std::size_t p) {
        const std::size_t from = origin[p - 1] + 1;
        return line.substr(from, origin[p] - from).find(u' ') != std::u16string_view::npos;
    };
    constexpr std::size_t FieldsEnd = LineHead::Size;
    // Each run of characters between spaces that holds field characters: one character alone
    // (a decoder that spaces out every character), or whole fields.
    for (std::size_t begin = 0; begin < count;) {
        std::size_t end = begin + 1;
        while (end < count && !spaceBefore(end))
            ++end;
        const bool holdsFields = end > 2;
        if (holdsFields && end - begin > 1) {
            // It may begin with the tag; otherwise at a field's first character.
            if (begin >= 2 && begin % 2 == 1)
                return false;
            // It ends after a field's second character, or where the line ends.
            if (end < FieldsEnd && end % 2 == 1 && end != count)
                return false;
            // Run on past the third field: only hexadecimal digits may touch it, as when a
            // decoder drops every space ("S18A7FB412").
            if (end > FieldsEnd) {
                for (std::size_t p = std::max<std::size_t>(begin, 2); p < end; ++p) {
                    if (HexDigitValue(text[p]) < 0)
                        return false;
                }
            }
        }
        begin = end;
    }
    return true;
}

FieldReading ReadField(const LineHead& head, std::u16string_view line, int quantity, bool inPlace) {
    FieldReading reading;
    reading.inPlace = inPlace;
    reading.readsWhole = head.FieldReadsWhole(quantity) && inPlace;  // also checks the quantity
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
    const bool inPlace = FieldsInPlace(head, line);
    for (int quantity = 1; quantity <= QuantityCount; ++quantity)
        reading.Field(quantity) = ReadField(head, line, quantity, inPlace);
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

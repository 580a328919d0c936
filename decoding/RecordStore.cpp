// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordStore.h"

#include <stdexcept>
#include <string>

namespace Module1 {

RecordTable Records;
std::int16_t RecordCount = 0;
std::int64_t FramesFound = 0;
std::u16string CurrentLine;

std::size_t CheckedIndex(int index, int last, const char* what) {
    if (index < 1 || index > last) {
        throw std::out_of_range(std::string(what) + " " + std::to_string(index) +
                                " is outside 1.." + std::to_string(last));
    }
    return static_cast<std::size_t>(index - 1);
}

double& BeaconRecord::Value(int quantity) {
    return values_[CheckedIndex(quantity, QuantityCount, "quantity")];
}

const double& BeaconRecord::Value(int quantity) const {
    return values_[CheckedIndex(quantity, QuantityCount, "quantity")];
}

BeaconRecord& RecordTable::operator()(int slot) {
    return slots_[CheckedIndex(slot, RecordSlots, "record slot")];
}

const BeaconRecord& RecordTable::operator()(int slot) const {
    return slots_[CheckedIndex(slot, RecordSlots, "record slot")];
}

}  // namespace Module1

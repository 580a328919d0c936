// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordStore.h"

#include <stdexcept>
#include <string>

#include "FieldReadings.h"

namespace Module1 {

// Holds the state a decode leaves behind in namespace-level variables, and turns 1-based slot and
// quantity numbers into array positions through one shared range check that throws instead of
// reaching outside the array.
RecordTable Records;
std::int16_t RecordCount = 0;
std::int64_t FramesFound = 0;
std::u16string CurrentLine;

void ResetStore() {
    Records = {};
    RecordCount = 0;
    FramesFound = 0;
    CurrentLine.clear();
    FieldReadings = {};
    FrameLines = {};
}

std::size_t CheckedIndex(int index, int last, const char* what) {
    // With last = 3, index 3 gives position 2, while 0 and 4 throw.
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

}  // namespace Module1

// SPDX-License-Identifier: GPL-3.0-or-later
//
// Fills the readouts of the record browser with one record of the store.
#pragma once

#include <array>
#include <cstdint>

#include "RecordStore.h"

class ReadoutBox;

namespace Module1 {

// The three readouts, by quantity: Text1 (RSSI), Text2 (battery current), Text3 (battery
// voltage).
using Readouts = std::array<ReadoutBox*, QuantityCount>;

// Shows slot `slot` (1 .. 100) of Records in the readouts: RSSI as general number text, battery
// current as "0.00 mA" and battery voltage as "0.00 V", the decimal separator the user's. A value
// whose field did not read whole is flagged as unreadable; a slot above RecordCount holds values
// of an earlier text, which are shown subdued.
void ShowRecord(const Readouts& readouts, std::int16_t slot);

}  // namespace Module1

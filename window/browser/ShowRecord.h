// SPDX-License-Identifier: GPL-3.0-or-later
//
// Fills the readouts of the main window with one record of the store.
#pragma once

#include <cstdint>

class Form1;

namespace Module1 {

// Shows slot `slot` (1 .. 100) of Records in the readouts: RSSI as general number text, battery
// current as "0.00 mA" and battery voltage as "0.00 V", the decimal separator the user's.
void ShowRecord(Form1& form, std::int16_t slot);

}  // namespace Module1

// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/ShowRecord.h"

#include <QLineEdit>

#include "QuantityDescriptor.h"

namespace Module1 {

void ShowRecord(const Readouts& readouts, std::int16_t slot) {
    const BeaconRecord& record = Records(slot);
    for (const QuantityDescriptor& quantity : Quantities) {
        readouts[static_cast<std::size_t>(quantity.quantity - 1)]->setText(
            quantity.ValueText(record.Value(quantity.quantity)));
    }
}

}  // namespace Module1

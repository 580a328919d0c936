// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/ShowRecord.h"

#include <QLineEdit>

#include "Form1.h"
#include "RecordStore.h"
#include "browser/NumberText.h"

namespace Module1 {

void ShowRecord(Form1& form, std::int16_t slot) {
    const BeaconRecord& record = Records(slot);
    form.Text1->setText(NumberText::General(record.Value(QuantityRssi)));
    form.Text2->setText(NumberText::FixedTwo(record.Value(QuantityCurrent)) +
                        QStringLiteral(" mA"));
    form.Text3->setText(NumberText::FixedTwo(record.Value(QuantityVoltage)) + QStringLiteral(" V"));
}

}  // namespace Module1

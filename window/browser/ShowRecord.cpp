// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/ShowRecord.h"

#include "FieldNote.h"
#include "FieldReadings.h"
#include "QuantityDescriptor.h"
#include "browser/ReadoutBox.h"

namespace Module1 {

// Combines a slot's values with the way its fields were read, and hands each readout its text,
// look and note in one call. The slot's age is judged once for the whole record, readability for
// each field.
void ShowRecord(const Readouts& readouts, std::int16_t slot) {
    const BeaconRecord& record = Records(slot);
    const FrameReading& reading = FieldReadings(slot);
    // Above the count the slot keeps what an earlier, longer text left there.
    const bool earlier = slot > RecordCount;
    const QString earlierNote =
        RecordCount == 0 ? QStringLiteral("value of an earlier text: no frames in the text now")
                         : QStringLiteral("value of an earlier text: the text now holds %1 frames")
                               .arg(RecordCount);
    for (const QuantityDescriptor& quantity : Quantities) {
        const QString fieldNote = FieldNote::Of(reading.Field(quantity.quantity));
        ReadoutBox::Look look = ReadoutBox::Look::Current;
        QString note = fieldNote;
        // Age outranks readability for the look, but the note keeps both reasons, joined by "; ".
        if (earlier) {
            look = ReadoutBox::Look::Earlier;
            note =
                fieldNote.isEmpty() ? earlierNote : earlierNote + QStringLiteral("; ") + fieldNote;
        } else if (!fieldNote.isEmpty()) {
            look = ReadoutBox::Look::Unreadable;
        }
        // Quantities count from 1 and the array from 0, so quantity 3 goes to index 2, whatever
        // the order of Quantities.
        readouts[static_cast<std::size_t>(quantity.quantity - 1)]->Show(
            quantity.ValueText(record.Value(quantity.quantity)), look, note);
    }
}

}  // namespace Module1

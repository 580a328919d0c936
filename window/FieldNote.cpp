// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldNote.h"

#include "FieldReadings.h"

namespace FieldNote {

// Makes the received characters printable, then picks the wording, testing for an empty field
// first, so a missing one is never called out of place.
QString Of(const Module1::FieldReading& field) {
    if (field.readsWhole)
        return {};
    QString quoted;
    for (const char16_t c : field.Received()) {
        const QChar shown(c);
        // Tested per UTF-16 unit, so a character stored as a surrogate pair shows as two
        // replacement characters.
        quoted += shown.isPrint() ? shown : QChar(QChar::ReplacementCharacter);
    }
    const int byte = field.byte;  // as the decoder read it
    if (quoted.isEmpty())
        return QStringLiteral("field missing, unreadable, read as %1").arg(byte);
    if (!field.inPlace)
        return QStringLiteral("field \"%1\" out of place, unreadable, read as %2")
            .arg(quoted)
            .arg(byte);
    return QStringLiteral("field \"%1\" unreadable, read as %2").arg(quoted).arg(byte);
}

}  // namespace FieldNote

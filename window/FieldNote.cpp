// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldNote.h"

#include <string>

#include "BeaconLine.h"
#include "FieldReadings.h"
#include "HexToInt.h"

namespace FieldNote {

QString Of(const Module1::FieldReading& field) {
    if (field.readsWhole)
        return {};
    // The byte as the decoder read it: from the field normalised, that is upper-cased.
    std::u16string normalised;
    QString quoted;
    for (const char16_t c : field.Received()) {
        normalised.push_back(Module1::UpperCase(c));
        const QChar shown(c);
        quoted += shown.isPrint() ? shown : QChar(QChar::ReplacementCharacter);
    }
    const int byte = Module1::HexToInt(normalised);
    if (quoted.isEmpty())
        return QStringLiteral("field missing, unreadable, read as %1").arg(byte);
    return QStringLiteral("field \"%1\" unreadable, read as %2").arg(quoted).arg(byte);
}

}  // namespace FieldNote

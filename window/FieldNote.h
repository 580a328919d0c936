// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the window says of a frame's field that does not read whole (not exactly two hexadecimal
// digits: empty, short, or holding another character). Its value is still the one the hex
// reader gives; the note quotes the field as received and names that value, so the operator
// knows the number shown is not a real reading. The readouts, the chart and the paste box's
// frame tooltip all say it in these words.
#pragma once

#include <QString>

namespace Module1 {
struct FieldReading;
}

namespace FieldNote {

// "field "BZ" unreadable, read as 11"; "field missing, unreadable, read as 0" for a field the
// line ends before; "field "EE" out of place, unreadable, read as 238" for a field of a frame
// whose fields do not stand where a frame's fields stand; an empty text for a field that reads
// whole. The number is the byte the hex
// reader took from the field.
QString Of(const Module1::FieldReading& field);

}  // namespace FieldNote

// SPDX-License-Identifier: GPL-3.0-or-later
//
// The stored frames as a table to paste into a spreadsheet or a report. One header row, whose
// first cell is "frame", then one row per frame of the record store (slots 1 .. RecordCount):
//
//   frame | RSSI | Battery current (mA) | Battery voltage (V) | unreadable fields |
//   received (UTC) | line as received
//
// The values are the number texts the chart is handed (up to 15 significant digits, the user's
// decimal separator, no grouping), under the chart's y axis titles. "unreadable fields" names
// each field that is not exactly two hex digits, as received (Battery voltage "BZ"); "received
// (UTC)" when the frame's line was received, where the CW decoder wrote it (from a recording:
// "+0:01:23.4" from its start; empty for typed or pasted text); the last cell is the frame's
// line as it stands in the paste box, tabs replaced by spaces, taken from where the decoder found
// it (FrameLines) and read as the decoder read it (FieldReadings).
//
// When the text held more frames than the store's slots, the header row has one more cell after
// "line as received" that says so: "137 frames found; the first 100 are listed".
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace Module1 {
class FrameReading;
}

namespace FrameTable {

// The table's cells, header row first, from the record store and the paste box's document.
QList<QStringList> Cells(const QTextDocument& pasteBox, const QLocale& locale = QLocale());

// Tab-separated text: cells joined by tabs, each row ended by a line feed.
QString PlainText(const QList<QStringList>& cells);

// An HTML table with the same cells: <th> for the header row, <td> for the rest, escaped.
QString Html(const QList<QStringList>& cells);

// The line of a stored frame (slot 1 .. RecordCount) in the document the store was decoded from.
QString FrameLine(const QTextDocument& pasteBox, int slot);

// The fields of a stored frame that do not read whole, named and quoted as received, joined by
// ", " (RSSI "7", Battery voltage "BZ"); empty when all three read whole.
QString UnreadableFields(const Module1::FrameReading& frame);

}  // namespace FrameTable

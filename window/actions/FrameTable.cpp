// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/FrameTable.h"

#include <QTextBlock>
#include <QTextDocument>

#include "FieldReadings.h"
#include "NumberText.h"
#include "QuantityDescriptor.h"
#include "ReceiveTime.h"
#include "RecordStore.h"
#include "Utf16View.h"

namespace FrameTable {

namespace {

// Builds the table in two stages. Cells gathers the record store, the field readings and the
// document's text into rows of plain strings; PlainText and Html then only write those rows out,
// so both formats carry the same cells. The document passed in must still be the text the store
// was decoded from, since FrameLine cuts its line out by the position kept at decoding.
QStringList HeaderRow(const QLocale& locale) {
    QStringList header = {QStringLiteral("frame")};
    for (const QuantityDescriptor& quantity : Quantities)
        header << quantity.AxisTitle();  // as the chart's y axis names it: "Battery current (mA)"
    header << QStringLiteral("unreadable fields") << QStringLiteral("received (UTC)")
           << QStringLiteral("line as received");
    // This extra cell makes the header longer than the frame rows (eight cells against seven with
    // three quantities), so code that reads the rows must not expect equal lengths.
    if (Module1::FramesFound > Module1::RecordCount) {
        header << QStringLiteral("%1 frames found; the first %2 are listed")
                      .arg(locale.toString(Module1::FramesFound),
                           locale.toString(Module1::RecordCount));
    }
    return header;
}

}  // namespace

QString FrameLine(const QTextDocument& pasteBox, int slot) {
    // A line holds no break, so it stands within one block.
    const Module1::LinePlace& place = Module1::FrameLines(slot);
    // The stored start counts from the beginning of the document, the block's text from the block:
    // with a block at 120 and a start of 150, the line begins at character 30.
    const QTextBlock block = pasteBox.findBlock(static_cast<int>(place.start));
    return block.text().mid(static_cast<int>(place.start) - block.position(),
                            static_cast<int>(place.length));
}

QString UnreadableFields(const Module1::FrameReading& frame) {
    QStringList named;
    for (const QuantityDescriptor& quantity : Quantities) {
        const Module1::FieldReading& field = frame.Field(quantity.quantity);
        if (field.readsWhole)
            continue;
        QString received = FromUtf16View(field.Received());
        received.replace(u'\t', u' ');  // a tab would start a new cell
        // The place is mentioned only for fields that already failed to read whole; one such entry
        // reads: Battery voltage "BZ" out of place.
        named << quantity.name.toString() + QStringLiteral(" \"") + received + u'"' +
                     (field.inPlace ? QString() : QStringLiteral(" out of place"));
    }
    return named.join(QStringLiteral(", "));
}

QList<QStringList> Cells(const QTextDocument& pasteBox, const QLocale& locale) {
    QList<QStringList> cells;
    cells << HeaderRow(locale);
    for (int frame = 1; frame <= Module1::RecordCount; ++frame) {
        const Module1::BeaconRecord& record = Module1::Records(frame);
        QStringList row;
        row << QString::number(frame);
        // Values go in by quantity number while the titles follow the order of Quantities, so the
        // two orders must agree for a value to stand under its own title.
        for (int quantity = 1; quantity <= Module1::QuantityCount; ++quantity)
            row << NumberText::General(record.Value(quantity), locale);
        row << UnreadableFields(Module1::FieldReadings(frame));
        row << ReceiveTime::OfFrame(pasteBox, frame).Cell();
        // Tabs are replaced here because PlainText joins the cells without looking into them.
        row << FrameLine(pasteBox, frame).replace(u'\t', u' ');
        cells << row;
    }
    return cells;
}

QString PlainText(const QList<QStringList>& cells) {
    QString text;
    for (const QStringList& row : cells)
        text += row.join(u'\t') + u'\n';
    return text;
}

QString Html(const QList<QStringList>& cells) {
    QString html =
        QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n<table border=\"1\">\n");
    bool header = true;
    for (const QStringList& row : cells) {
        html += QStringLiteral("<tr>");
        for (qsizetype column = 0; column < row.size(); ++column) {
            // The line keeps its runs of blanks.
            const bool line = !header && column == row.size() - 1;
            html += header ? QStringLiteral("<th>")
                    : line ? QStringLiteral("<td style=\"white-space:pre\">")
                           : QStringLiteral("<td>");
            // The received text can hold "<" or "&", which would otherwise be read as part of the
            // page.
            html += row[column].toHtmlEscaped();
            html += header ? QStringLiteral("</th>") : QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
        header = false;
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    return html;
}

}  // namespace FrameTable

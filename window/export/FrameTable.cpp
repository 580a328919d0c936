// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/FrameTable.h"

#include <QStringView>
#include <QTextDocument>
#include <cstddef>

#include "BeaconLine.h"
#include "QuantityDescriptor.h"
#include "RecordStore.h"
#include "Utf16View.h"
#include "browser/NumberText.h"

namespace FrameTable {

namespace {

QStringList HeaderRow() {
    QStringList header = {QStringLiteral("frame")};
    for (const QuantityDescriptor& quantity : Quantities)
        header << quantity.AxisTitle();  // as the chart's y axis names it: "Battery current (mA)"
    header << QStringLiteral("unreadable fields") << QStringLiteral("line as received");
    if (Module1::FramesFound > Module1::RecordCount) {
        header << QStringLiteral("%1 frames found; the first %2 are listed")
                      .arg(Module1::FramesFound)
                      .arg(Module1::RecordCount);
    }
    return header;
}

}  // namespace

QStringList FrameLines(const QTextDocument& pasteBox, int count) {
    // The text as the decoder was handed it, split where the decoder splits it.
    const QString raw = pasteBox.toRawText();
    const std::u16string_view text = Utf16View(raw);
    QStringList lines;
    Module1::ForEachDisplayedLine(text, [&lines, count](std::u16string_view line, std::size_t) {
        if (lines.size() < count && Module1::ReadLineHead(line).IsFrame())
            lines << FromUtf16View(line);
    });
    return lines;
}

QString UnreadableFields(std::u16string_view line) {
    const Module1::LineHead head = Module1::ReadLineHead(line);
    QStringList named;
    for (int quantity = 1; quantity <= Module1::QuantityCount; ++quantity) {
        if (head.FieldReadsWhole(quantity))
            continue;
        // The field's characters as received: normalisation only upper-cased them and dropped
        // what stands between them.
        QString received;
        const auto first = static_cast<std::size_t>(quantity) * 2;
        for (std::size_t i = first; i < first + 2 && i < head.length; ++i)
            received += QChar(line[head.origin[i]]);
        received.replace(u'\t', u' ');  // a tab would start a new cell
        named << DescriptorOf(quantity).name.toString() + QStringLiteral(" \"") + received + u'"';
    }
    return named.join(QStringLiteral(", "));
}

QList<QStringList> Cells(const QTextDocument& pasteBox, const QLocale& locale) {
    QList<QStringList> cells;
    cells << HeaderRow();
    const int count = Module1::RecordCount;
    const QStringList lines = FrameLines(pasteBox, count);
    for (int frame = 1; frame <= count; ++frame) {
        const Module1::BeaconRecord& record = Module1::Records(frame);
        QStringList row;
        row << QString::number(frame);
        for (int quantity = 1; quantity <= Module1::QuantityCount; ++quantity)
            row << NumberText::General(record.Value(quantity), locale);
        // The lines are found whenever the store comes from this document's text, which it
        // does after every change of the paste box.
        QString line = frame <= lines.size() ? lines[frame - 1] : QString();
        row << (line.isNull() ? QString() : UnreadableFields(Utf16View(line)));
        row << line.replace(u'\t', u' ');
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

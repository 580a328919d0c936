// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/CopyActions.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>

#include "PasteBox.h"
#include "RecordStore.h"
#include "actions/FrameTable.h"
#include "actions/MenuAction.h"
#include "chart/TelemetryChartView.h"

// Puts the stored frames as a table, or the chart as a picture, on the clipboard. Two actions
// serve both context menus: the paste box's, extended each time it emits MenuOpening, and the
// chart's, which eventFilter builds for context-menu events on the chart's viewport. Both actions
// start disabled, and AfterDecode enables them once the record store holds a frame. Triggering one
// builds new clipboard data from the paste box's document or the chart as it is at that moment.
CopyActions::CopyActions(PasteBox* pasteBox, TelemetryChartView* chart, QObject* parent)
    : QObject(parent),
      pasteBox_(pasteBox),
      chart_(chart),
      copyTable_(MenuAction(QStringLiteral("Copy frames as table"), "MenuCopyFramesTable", parent)),
      copyImage_(MenuAction(QStringLiteral("Copy chart as image"), "MenuCopyChartImage", parent)) {
    setObjectName(QStringLiteral("CopyActions"));
    copyTable_->setEnabled(false);
    copyImage_->setEnabled(false);
    connect(copyTable_, &QAction::triggered, this, &CopyActions::CopyTable);
    connect(copyImage_, &QAction::triggered, this, &CopyActions::CopyImage);

    // The chart takes no focus: from the keyboard, its entries are reached in the paste box's
    // menu, the x axis's choice among them.
    connect(pasteBox_, &PasteBox::MenuOpening, this, [this](QMenu* menu) {
        menu->addSeparator();
        menu->addAction(chart_->TimeAxisAction());
        AddEntries(menu);
    });
    chart_->viewport()->installEventFilter(this);
}

void CopyActions::AfterDecode() {
    // With no records the entries stay as they are; nothing here disables them again.
    if (Module1::RecordCount > 0) {
        copyTable_->setEnabled(true);
        copyImage_->setEnabled(true);
    }
}

// The caller owns the returned data. It carries the same cells twice, as plain text and as HTML,
// and the program pasted into picks the form it can use.
QMimeData* CopyActions::TableData(const QPlainTextEdit& pasteBox) {
    const QList<QStringList> cells = FrameTable::Cells(*pasteBox.document());
    auto* data = new QMimeData;
    data->setText(FrameTable::PlainText(cells));
    data->setHtml(FrameTable::Html(cells));
    return data;
}

QMimeData* CopyActions::ImageData(TelemetryChartView& chart) {
    // Titled with the quantity and its unit, at the device pixel ratio of the chart's screen.
    const QImage image = chart.Picture();
    QByteArray png;
    // The buffer writes straight into png, which therefore has to outlive it.
    QBuffer buffer(&png);  // in memory
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(image);  // for programs that ask for another picture format
    return data;
}

void CopyActions::CopyTable() {
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(TableData(*pasteBox_));
}

void CopyActions::CopyImage() {
    QGuiApplication::clipboard()->setMimeData(ImageData(*chart_));
}

void CopyActions::AddEntries(QMenu* menu) const {
    menu->addAction(copyTable_);
    menu->addAction(copyImage_);
}

bool CopyActions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && watched == chart_->viewport()) {
        // popup returns at once, so the menu lives on the heap and deletes itself on closing. The
        // actions are only lent to it and survive for the next menu.
        auto* menu = new QMenu(chart_);
        AddEntries(menu);
        menu->addSeparator();
        menu->addAction(chart_->TimeAxisAction());
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        // The event ends here; passed on, it would also reach the viewport's own handling.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

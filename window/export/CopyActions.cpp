// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/CopyActions.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>

#include "RecordStore.h"
#include "chart/TelemetryChartView.h"
#include "export/FrameTable.h"

// Puts the decoded frames as a table, or the chart as a picture, on the clipboard through two
// actions that the context menus of the paste box and the chart share. The event filter catches a
// menu request on either widget, builds a fresh menu around the shared actions and shows it; the
// action chosen there builds its data at that moment. Both actions start disabled, and
// AfterDecode() has to find a record in the store before they can be used.
CopyActions::CopyActions(QPlainTextEdit* pasteBox, TelemetryChartView* chart, QObject* parent)
    : QObject(parent),
      pasteBox_(pasteBox),
      chart_(chart),
      copyTable_(new QAction(QStringLiteral("Copy frames as table"), parent)),
      copyImage_(new QAction(QStringLiteral("Copy chart as image"), parent)) {
    setObjectName(QStringLiteral("CopyActions"));
    copyTable_->setObjectName(QStringLiteral("MenuCopyFramesTable"));
    copyImage_->setObjectName(QStringLiteral("MenuCopyChartImage"));
    copyTable_->setEnabled(false);
    copyImage_->setEnabled(false);
    connect(copyTable_, &QAction::triggered, this, &CopyActions::CopyTable);
    connect(copyImage_, &QAction::triggered, this, &CopyActions::CopyImage);

    // A mouse's context menu reaches a scroll area's viewport; the keyboard's reaches the widget
    // that has the focus, the paste box itself.
    pasteBox_->installEventFilter(this);
    pasteBox_->viewport()->installEventFilter(this);
    chart_->viewport()->installEventFilter(this);
}

// Only enables. A later decode without frames leaves both actions usable, as the chart still holds
// its last plot then.
void CopyActions::AfterDecode() {
    if (Module1::RecordCount > 0) {
        copyTable_->setEnabled(true);
        copyImage_->setEnabled(true);
    }
}

// Both forms are made from the same cells, so a program gets the same rows whichever it asks for.
// The caller owns the result.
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

QMenu* CopyActions::PasteBoxMenu(int position) {
    QMenu* menu = pasteBox_->createStandardContextMenu();
    // Sent before the copy actions are added, so entries a directly connected slot appends stand
    // between the standard ones and these.
    emit PasteBoxMenuOpening(menu, position);
    menu->addSeparator();
    menu->addAction(copyTable_);
    menu->addAction(copyImage_);
    return menu;
}

QMenu* CopyActions::ChartMenu() {
    auto* menu = new QMenu(chart_);
    menu->addAction(copyTable_);
    menu->addAction(copyImage_);
    return menu;
}

void CopyActions::PopUp(QMenu* menu, QPoint globalPos) {
    // popup() returns while the menu is still open, so the menu has to outlive this call and
    // delete itself on closing. The two copy actions belong to the constructor's parent, not to
    // the menu, and survive it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

bool CopyActions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const QPoint at = menuEvent->globalPos();
        if (watched == pasteBox_ || watched == pasteBox_->viewport()) {
            // The mouse's menu is about the text under it, the keyboard's about the text cursor.
            const int position =
                menuEvent->reason() == QContextMenuEvent::Mouse
                    ? pasteBox_->cursorForPosition(pasteBox_->viewport()->mapFromGlobal(at))
                          .position()
                    : pasteBox_->textCursor().position();
            PopUp(PasteBoxMenu(position), at);
            // True ends the event here; otherwise the paste box would open its own standard menu
            // as well.
            return true;
        }
        if (watched == chart_->viewport()) {
            PopUp(ChartMenu(), at);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched == pasteBox_) {
        // Shift+F10 opens the context menu where the platform does not make it do so itself.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be Shift alone: Ctrl+Shift+F10, for example, goes on to the paste
        // box.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            // The rectangle is in viewport coordinates, hence the mapping through the viewport
            // rather than the paste box.
            const QRect cursor = pasteBox_->cursorRect();
            PopUp(PasteBoxMenu(pasteBox_->textCursor().position()),
                  pasteBox_->viewport()->mapToGlobal(cursor.center()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// SPDX-License-Identifier: GPL-3.0-or-later
//
// The paste box: a plain text box that wraps at its width, scrolls only vertically, leaves the
// box on Tab and refuses data dropped onto it. Text comes in by typing or pasting only.
#pragma once

#include <QPlainTextEdit>

class PasteBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit PasteBox(QWidget* parent = nullptr);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// SPDX-License-Identifier: GPL-3.0-or-later
//
// Text that arrives from elsewhere (an opened log, decoded lines of a recording or of the live
// receiver) goes to the end of the paste box, on a line of its own, as one ordinary edit of the
// box: one change notification, one undo step. The operator's cursor and selection stay where
// they were, also at the end of the text (what they type goes on their own line); the scroll
// position too, unless the box showed its end: then the view follows the new text, as a terminal
// does.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ReceiveTime.h"

class QPlainTextEdit;

class PasteBoxAppender {
  public:
    explicit PasteBoxAppender(QPlainTextEdit& box) : box_(box) {}

    // Text without a receive time (a log opened): its lines carry none.
    void Append(const QString& text);
    // Lines the decoder wrote, each with the time it was received (times[i] for lines[i]).
    void Append(const QStringList& lines, const QList<ReceiveTime>& times);

    // Empties the box as one edit, undone by Ctrl+Z (times and all); an empty box stays as it is.
    void Clear();

  private:
    QPlainTextEdit& box_;
};

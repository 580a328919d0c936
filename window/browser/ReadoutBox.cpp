// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/ReadoutBox.h"

#include <QEvent>

ReadoutBox::ReadoutBox(QWidget* parent) : QLineEdit(parent) {}

QColor ReadoutBox::WarningColour(const QPalette& palette) {
    // Both reach a contrast of 6:1 or more against the base they are chosen for.
    return palette.color(QPalette::Base).lightnessF() >= 0.5 ? QColor(0xb0, 0x3a, 0x00)
                                                             : QColor(0xff, 0xa6, 0x4d);
}

void ReadoutBox::Show(const QString& text, Look look, const QString& note) {
    if (this->text() != text)
        setText(text);
    if (look != look_) {
        look_ = look;
        ApplyColour();
    }
    if (toolTip() != note) {
        setToolTip(note);
        setAccessibleDescription(note);
    }
}

void ReadoutBox::ApplyColour() {
    applying_ = true;
    if (look_ == Look::Current) {
        setPalette(QPalette());  // the palette the box inherits, as at start
    } else {
        // Only the text colour is the box's own; every other role still follows the parent.
        QPalette own = palette();
        const QColor colour =
            look_ == Look::Unreadable ? WarningColour(own) : own.color(QPalette::PlaceholderText);
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            own.setColor(group, QPalette::Text, colour);
        setPalette(own);
    }
    applying_ = false;
}

void ReadoutBox::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // A new colour scheme: the warning colour is chosen anew for the new base.
    if (event->type() == QEvent::PaletteChange && !applying_ && look_ != Look::Current)
        ApplyColour();
}

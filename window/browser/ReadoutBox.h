// SPDX-License-Identifier: GPL-3.0-or-later
//
// A readout of the record browser: a text box that shows one value of the selected frame and
// tells, by its look, how far that value can be trusted. A current value that read whole looks
// like any text box. A value read from a field that did not read whole is written in a warning
// colour; a value left over from an earlier text (the text now holds fewer frames, or none) is
// written subdued. Either way a note says why, as the box's tooltip and accessible description.
// The colours come from the box's palette, and follow it when the desktop's colour scheme
// changes.
#pragma once

#include <QLineEdit>

class ReadoutBox : public QLineEdit {
    Q_OBJECT

  public:
    enum class Look {
        Current,     // a value of the text as it stands, read whole
        Unreadable,  // a value of the text as it stands, from a field that did not read whole
        Earlier,     // a value of an earlier text
    };

    explicit ReadoutBox(QWidget* parent = nullptr);

    // Shows the text in the look, with the note as tooltip and accessible description (none for
    // a current value read whole). Changes only what differs.
    void Show(const QString& text, Look look, const QString& note);

    Look CurrentLook() const { return look_; }

    // The text colour of an unreadable value on a palette: a dark orange on a light base, a
    // light orange on a dark one.
    static QColor WarningColour(const QPalette& palette);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void ApplyColour();

    Look look_ = Look::Current;
    bool applying_ = false;  // while the box sets its own palette
};

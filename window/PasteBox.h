// SPDX-License-Identifier: GPL-3.0-or-later
//
// The paste box: a plain text box that wraps at its width, scrolls only vertically, leaves the
// box on Tab and refuses data dropped onto it. Text comes in by typing or pasting only: a paste
// takes the clipboard's text (or the text of its HTML), and an empty or absent clipboard, or one
// holding only an image, leaves the box as it is.
//
// It owns its context menu, opened by a right click, Shift+F10 or the context-menu key: the
// box's standard entries, then those that others add when it opens (MenuOpening).
#pragma once

#include <QPlainTextEdit>

class QMenu;

class PasteBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit PasteBox(QWidget* parent = nullptr);

    // Ends the text area above a control drawn over the box's lower edge (the "CLS" button), so
    // that scrolled to the end every character shows; the strip below shows the box's
    // background.
    void KeepTextAbove(const QWidget& control);

    // Scrolls the box so that the line holding the document position is in view, one line
    // below the top, unless it is in view already. The text cursor stays where it is.
    void Reveal(int position);

    // True when the document position is within the lines the box shows.
    bool InView(int position) const;

    // The text a paste of `source` inserts: its plain text, else the text of its HTML; empty
    // where there is nothing to insert. Characters that the box's document keeps for its own
    // use would become line breaks there; each stands as U+FFFD instead.
    static QString TextToInsert(const QMimeData* source);
    // The same for text from elsewhere (a file): U+FDD0 and U+FDD1 each replaced by U+FFFD.
    static void KeepReservedOut(QString& text);

  signals:
    // The context menu is about to open, holding the box's standard entries; each receiver may
    // add entries, in the order they were connected. `position` is the document position the
    // menu is about: under the mouse, or the text cursor's when the keyboard opened the menu.
    void MenuOpening(QMenu* menu, int position);

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

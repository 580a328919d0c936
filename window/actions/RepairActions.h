// SPDX-License-Identifier: GPL-3.0-or-later
//
// Two repairs of a garbled copy, in the paste box's context menu after its standard entries:
//   - "Put each frame on its own line" breaks the line before every frame group that does not
//     begin its line (decoding/FrameGroups.h: an "S1" tag with its fields, with the beacon word
//     just before it when there is one): within the selection when there is one, else in the whole
//     text. This is what a CW decoder that never breaks lines needs.
//   - "Remove the garbled start of this line" deletes what stands before the first frame group
//     of a line that is no frame (a near miss), the line under the mouse or, when the keyboard
//     opened the menu, under the text cursor.
// Each is one edit of the box: one undo step (Ctrl+Z brings the text back exactly), one change
// notification, so one decode. Each is disabled where it has nothing to do. A line break goes in
// as the box's own paragraph break, which the decoder reads as a line break.
#pragma once

#include <QObject>
#include <QTextCursor>
#include <vector>

class QAction;
class PasteBox;
class QMenu;
class QPlainTextEdit;
class QTextDocument;

class RepairActions : public QObject {
    Q_OBJECT

  public:
    // Adds the actions, children of `parent` named MenuPutFramesOnLines and
    // MenuRemoveGarbledStart, to the paste box's context menu.
    RepairActions(PasteBox* pasteBox, QObject* parent);

    // Where "Put each frame on its own line" breaks lines in [from, to) of the document: the
    // starts of the groups there that do not begin their lines, in order. With `first` only
    // the first one is looked for.
    static std::vector<int> FrameBreaks(const QTextDocument& document, int from, int to,
                                        bool first = false);

    // What "Remove the garbled start of this line" removes on the line holding `position`: a
    // selection from the line's start to its first frame group, or no selection when the line
    // is a frame or holds no group.
    static QTextCursor GarbledStart(QTextDocument& document, int position);

    // The two repairs, as the menu runs them.
    static void PutFramesOnLines(QPlainTextEdit& box);
    static void RemoveGarbledStart(QTextCursor garbledStart);

  private:
    void MenuOpening(QMenu* menu, int position);

    QPlainTextEdit* pasteBox_;
    QAction* putOnLines_;
    QAction* removeStart_;
    QTextCursor garbledStart_;  // what removeStart_ removes, as of the menu's opening
};

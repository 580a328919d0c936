// SPDX-License-Identifier: GPL-3.0-or-later
//
// The two ways out of the program, through the clipboard (which writes nothing to disk):
// "Copy frames as table" puts the stored frames on it as tab-separated text and as an HTML
// table (see FrameTable.h); "Copy chart as image" puts the chart on it as a PNG picture, as
// drawn, at the screen's device pixel ratio.
//
// Both are offered in the chart's context menu and, after the entries others add, in the paste
// box's. The chart takes no focus, so keyboard users reach them from the paste box with the
// context-menu key or Shift+F10. Both stay disabled until the first frame is decoded; after
// that a decode without frames leaves a table of the header alone, and the chart, which keeps
// its last plot, still copies.
#pragma once

#include <QObject>

class PasteBox;
class QAction;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class TelemetryChartView;

class CopyActions : public QObject {
    Q_OBJECT

  public:
    // Adds the actions to the context menus of the paste box and the chart; the actions are
    // children of `parent`, named MenuCopyFramesTable and MenuCopyChartImage.
    CopyActions(PasteBox* pasteBox, TelemetryChartView* chart, QObject* parent);

    // After every decode: enables both actions once the store holds a frame.
    void AfterDecode();

    // What the actions put on the clipboard.
    static QMimeData* TableData(const QPlainTextEdit& pasteBox);
    static QMimeData* ImageData(TelemetryChartView& chart);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CopyTable();
    void CopyImage();
    void AddEntries(QMenu* menu) const;

    PasteBox* pasteBox_;
    TelemetryChartView* chart_;
    QAction* copyTable_;
    QAction* copyImage_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window: the paste box, whose every change decodes its text, the record browser with
// its readouts, the frame of the chart with the quantity buttons, and the menus.
#pragma once

#include <QMainWindow>
#include <cstdint>

#include "browser/ShowRecord.h"
#include "chart/PlotSeries.h"

class CopyActions;
class FrameIndex;
class Listening;
class PasteBox;
class PasteBoxMarks;
class QAction;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class ReadoutBox;
class RecordSelector;
class TelemetryChartView;

class Form1 : public QMainWindow {
    Q_OBJECT

  public:
    // The window with its controls and menus, the store not yet decoded into; shown by the
    // caller.
    explicit Form1(QWidget* parent = nullptr);

    // Opens a decoder's text log or a recording into the paste box, as File -> Open does.
    void Open(const QString& path);

  private:
    // The controls, named as they are known throughout the program. These are also their object
    // names, by which tests and tools outside the window find them (findChild).
    PasteBox* Text8 = nullptr;        // paste box
    QPushButton* Command1 = nullptr;  // "CLS"
    QGroupBox* Frame1 = nullptr;      // frame of the chart, captioned with the plotted quantity
    TelemetryChartView* MSChart1 = nullptr;  // chart of one quantity over the frames, inside Frame1
    QRadioButton* Option1 = nullptr;         // "RSSI:"
    QRadioButton* Option2 = nullptr;         // "Battery Current:"
    QRadioButton* Option3 = nullptr;         // "Battery Voltage:"
    QButtonGroup* OptionGroup = nullptr;     // the three buttons, ids 1 to 3 by quantity
    ReadoutBox* Text1 = nullptr;             // RSSI readout
    ReadoutBox* Text2 = nullptr;             // battery current readout
    ReadoutBox* Text3 = nullptr;             // battery voltage readout
    QLineEdit* Text4 = nullptr;              // position display
    RecordSelector* HScroll1 = nullptr;      // record selector
    QMenu* MnuFile = nullptr;
    QAction* MenuFileOpen = nullptr;
    QAction* MenuFileExit = nullptr;
    QMenu* MnuListen = nullptr;  // the audio inputs to listen to, Stop, Start a new pass
    QAction* MnuInfo = nullptr;

    void CreateControls();
    void CreateMenus();
    void SetTabOrder();

    // Every change of the paste box's text: the store brought to a decode of the whole text,
    // then the after-decode steps where they would show anything new.
    void Text8_Change();
    // The steps that follow every decode of the paste box, in order.
    void RunAfterDecodeSteps();
    // The quantity those steps plot.
    std::int16_t QuantityAfterDecode() const;
    void Command1_Click();
    void MenuFileExit_Click();
    void MenuFileOpen_Click();
    void Option_Click(int quantity);
    // A click on a point of the chart: the operator chooses that frame, as with the selector.
    void MSChart1_PointClicked(int row);

    // Shows the frame at a position of the record selector (its position now) everywhere: the
    // position text, the readouts, the chart's mark and the frame's line highlighted in the
    // paste box, which `reveal` also scrolls into view. Each after-decode refresh and each move
    // of the selector shows it once. The selector and the text do not change.
    void ShowPosition(int position, bool reveal);

    // Highlights the line of frame n in the paste box (no highlight where the store holds no
    // such frame) and, with `reveal`, scrolls the box to it.
    void ShowFrameLine(int frame, bool reveal);
    // The position text's warning as the store fills.
    void ShowStoreFill();
    // Plots the quantity's series, with the frames' receive times.
    void Plot(std::int16_t quantity);

    // What ShowRecord and PlotSeries touch.
    Module1::Readouts ReadoutBoxes() const;
    Module1::ChartControls ChartParts() const;

    // Centres the window on its screen the first time it is shown.
    void showEvent(QShowEvent* event) override;
    // Files dropped onto the window are opened; the paste box itself takes no drop.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool shown_ = false;
    CopyActions* copyActions_ = nullptr;  // the clipboard entries of the context menus
    PasteBoxMarks* marks_ = nullptr;      // the paste box's marks and frame line highlight
    FrameIndex* index_ = nullptr;         // the frames of the paste box, block by block
    Listening* listening_ = nullptr;      // opened files and the live receiver
};

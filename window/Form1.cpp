// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <iterator>

#include "BeaconDecoder.h"
#include "FieldReadings.h"
#include "FocusStyle.h"
#include "PasteBox.h"
#include "QuantityDescriptor.h"
#include "ReceiveTime.h"
#include "RecordStore.h"
#include "Utf16View.h"
#include "actions/CopyActions.h"
#include "actions/RepairActions.h"
#include "browser/ReadoutBox.h"
#include "browser/RecordSelector.h"
#include "browser/ShowRecord.h"
#include "chart/PlotSeries.h"
#include "chart/TelemetryChartView.h"
#include "index/FrameIndex.h"
#include "listening/Listening.h"
#include "marks/FrameToolTip.h"
#include "marks/PasteBoxMarks.h"

namespace {

// The window is laid out in twips; 15 twips are one pixel.
constexpr int Px(int twips) {
    return twips / 15;
}

QRect TwipRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

// The window's default font: a narrow sans of about 8 points, so that every caption fits its
// control next to the style's larger option button marks ("Arial" resolves to a
// metric-compatible sans where it is not installed).
QFont DialogFont() {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(7.5);
    return font;
}

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

// The window icon, compiled into the library (resources of a static library are registered by
// hand; this may not stand in a namespace).
static void LoadIcons() {
    Q_INIT_RESOURCE(window);
}

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    LoadIcons();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KORVANTEL CW Beacon Telemetry Decoder  [QX9ZT]"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QIcon icon;
    for (const char* size : {"48", "128", "256"})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(size)));
    setWindowIcon(icon);
    setFont(DialogFont());

    CreateControls();
    CreateMenus();
    SetTabOrder();
    setAcceptDrops(true);
    // Fixed size: the client area below the menu bar is exactly 11640 x 7095 twips.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Text8->setFocus();
}

void Form1::CreateControls() {
    auto* client = Named(new QWidget(this), "Client");
    client->setFixedSize(Px(11640), Px(7095));
    setCentralWidget(client);

    Text8 = Named(new PasteBox(client), "Text8");
    Text8->setGeometry(TwipRect(120, 120, 11415, 1815));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9);
    Text8->setFont(courier);
    // Light grey, with the black text that goes with it whatever the desktop's colour scheme
    // (a dark scheme's light text would vanish on it). The marks' colours are chosen for it.
    QPalette pastePalette = Text8->palette();
    pastePalette.setColor(QPalette::Base, QColor(240, 240, 240));
    pastePalette.setColor(QPalette::Text, Qt::black);
    Text8->setPalette(pastePalette);
    Text8->setAccessibleName(QStringLiteral("Beacon text"));
    // Marks what the decoder makes of each line, and names a frame line's slot and values.
    marks_ = new PasteBoxMarks(Text8);
    index_ = &FrameIndex::Of(*Text8->document());
    FrameToolTip::Install(Text8);

    // Drawn over the paste box's lower right corner, in front of it.
    Command1 = Named(new QPushButton(QStringLiteral("CLS"), client), "Command1");
    Command1->setGeometry(TwipRect(10800, 1680, 495, 255));
    Command1->setAccessibleDescription(QStringLiteral("Clears the beacon text"));
    Command1->raise();
    // The text ends above the button, so that no character is ever hidden behind it.
    Text8->KeepTextAbove(*Command1);

    Frame1 = Named(new QGroupBox(client), "Frame1");
    Frame1->setGeometry(TwipRect(120, 2040, 11415, 4455));
    QFont frameFont(QStringLiteral("MS Sans Serif"));
    frameFont.setStyleHint(QFont::SansSerif);
    frameFont.setPointSizeF(9.75);
    frameFont.setBold(true);
    Frame1->setFont(frameFont);

    MSChart1 = Named(new TelemetryChartView(Frame1), "MSChart1");
    MSChart1->setGeometry(TwipRect(120, 240, 11175, 4095));
    MSChart1->setFont(font());
    MSChart1->setToolTip(QStringLiteral("graphical value"));
    MSChart1->setAccessibleName(QStringLiteral("Chart of the plotted quantity"));
    MSChart1->setFocusPolicy(Qt::NoFocus);  // nothing on it answers keys
    // The paste box's context menu: repairs of a garbled copy, then the frames as a table and
    // the chart as a picture, out through the clipboard (also from the chart's menu).
    new RepairActions(Text8, this);
    copyActions_ = new CopyActions(Text8, MSChart1, this);

    auto option = [client](const char* name, QStringView caption, QRect place) {
        auto* button = Named(new QRadioButton(caption.toString(), client), name);
        button->setGeometry(place);
        return button;
    };
    auto readout = [](auto* box, const char* name, QStringView accessibleName, QRect place) {
        Named(box, name);
        box->setGeometry(place);
        box->setAccessibleName(accessibleName.toString());
        return box;
    };
    const auto& [rssi, current, voltage] = Quantities;
    Option1 = option("Option1", rssi.caption, TwipRect(120, 6600, 855, 255));
    Text1 = readout(new ReadoutBox(client), "Text1", rssi.name, TwipRect(1080, 6600, 1095, 285));
    Option2 = option("Option2", current.caption, TwipRect(2640, 6600, 1575, 255));
    Text2 = readout(new ReadoutBox(client), "Text2", current.name, TwipRect(4320, 6600, 1095, 285));
    Option3 = option("Option3", voltage.caption, TwipRect(5760, 6600, 1455, 255));
    Text3 = readout(new ReadoutBox(client), "Text3", voltage.name, TwipRect(7320, 6600, 1095, 285));
    Option1->setChecked(true);
    OptionGroup = new QButtonGroup(this);
    OptionGroup->setObjectName(QStringLiteral("OptionGroup"));
    OptionGroup->setExclusive(true);
    OptionGroup->addButton(Option1, rssi.quantity);
    OptionGroup->addButton(Option2, current.quantity);
    OptionGroup->addButton(Option3, voltage.quantity);
    // A focus frame that shows under a light and a dark scheme alike.
    auto* focusStyle = new FocusStyle;
    focusStyle->setParent(this);
    for (QWidget* control : {static_cast<QWidget*>(Option1), static_cast<QWidget*>(Option2),
                             static_cast<QWidget*>(Option3), static_cast<QWidget*>(Command1)})
        control->setStyle(focusStyle);

    Text4 =
        readout(new QLineEdit(client), "Text4", u"Record position", TwipRect(9480, 6600, 735, 285));
    Text4->setFrame(false);
    // Without a frame the box needs no inner margin; "#100 / 100" then fits its width.
    Text4->setTextMargins(-2, 0, -2, 0);
    Text4->setReadOnly(true);
    QPalette positionPalette = Text4->palette();
    positionPalette.setColor(QPalette::Base, positionPalette.color(QPalette::Button));
    positionPalette.setColor(QPalette::Text, positionPalette.color(QPalette::WindowText));
    Text4->setPalette(positionPalette);

    HScroll1 = Named(new RecordSelector(client), "HScroll1");
    HScroll1->setGeometry(TwipRect(10320, 6600, 1215, 375));
    HScroll1->setEnabled(false);
    HScroll1->setAccessibleName(QStringLiteral("Record selector"));

    connect(Text8, &QPlainTextEdit::textChanged, this, &Form1::Text8_Change);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    // A move by hand (mouse or keys) also brings the frame's line into view.
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int position) { ShowPosition(position, true); });
    // Every click plots, also one on the button already selected.
    connect(OptionGroup, &QButtonGroup::idClicked, this, &Form1::Option_Click);
    connect(MSChart1, &TelemetryChartView::PointClicked, this, &Form1::MSChart1_PointClicked);
}

void Form1::CreateMenus() {
    MnuFile = Named(menuBar()->addMenu(QStringLiteral("File")), "MnuFile");
    MenuFileOpen = Named(MnuFile->addAction(QStringLiteral("Open")), "MenuFileOpen");
    connect(MenuFileOpen, &QAction::triggered, this, &Form1::MenuFileOpen_Click);
    MenuFileExit = Named(MnuFile->addAction(QStringLiteral("Exit")), "MenuFileExit");
    connect(MenuFileExit, &QAction::triggered, this, &Form1::MenuFileExit_Click);
    MnuListen = Named(menuBar()->addMenu(QStringLiteral("Listen")), "MnuListen");
    // A child of the client area, made before the strip it puts there: it goes before the strip.
    listening_ = new Listening(*Text8, *centralWidget(), *MnuListen, centralWidget());
    connect(listening_, &Listening::Began, this, &Form1::ShowStoreFill);
    connect(listening_, &Listening::Ended, this, &Form1::ShowStoreFill);
    MnuInfo = Named(menuBar()->addAction(QStringLiteral("Info")), "MnuInfo");
    MnuInfo->setEnabled(false);
}

void Form1::SetTabOrder() {
    QWidget* const order[] = {Text4, MSChart1, HScroll1, Text8,   Command1, Text1,
                              Text2, Text3,    Option1,  Option2, Option3};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (const QScreen* const where = screen()) {
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(),
                                 where->availableGeometry())
                 .topLeft());
    }
}

void Form1::Text8_Change() {
    // The store as a full decode of the box's text gives it, from the blocks the change touched.
    const FrameIndex::Changes changes = index_->Decode();
    // A change that moved no frame, and no count the window shows, redraws nothing: the steps
    // would show the same again. (They run while the chart shows another quantity than theirs.)
    const bool same = !changes.store && HScroll1->isEnabled() &&
                      (Module1::RecordCount == 0 || MSChart1->Quantity() == QuantityAfterDecode());
    if (!same) {
        RunAfterDecodeSteps();
        return;
    }
    if (changes.framesFound && Module1::RecordCount > 0)
        MSChart1->SetFramesFound(Module1::FramesFound);  // what the plot would have changed
    if (changes.framesFound)
        ShowStoreFill();
    if (changes.lines)
        ShowFrameLine(HScroll1->value(), false);  // the highlight, where its line changed
}

std::int16_t Form1::QuantityAfterDecode() const {
    // RSSI whichever button is selected; the selection stays as it is. While lines arrive from
    // a recording or the receiver, the selected quantity: the operator's choice would otherwise
    // be thrown away at every line.
    const bool receiving = listening_ != nullptr && listening_->Active();
    return receiving ? static_cast<std::int16_t>(OptionGroup->checkedId())
                     : static_cast<std::int16_t>(Module1::QuantityRssi);
}

void Form1::RunAfterDecodeSteps() {
    // The record browser: the selector enabled and fitted to the frames found (quietly: its
    // position is shown below, once, whether or not the fit moved it).
    HScroll1->setEnabled(true);
    {
        const QSignalBlocker quiet(HScroll1);
        HScroll1->SetMaximumKeepingMinimum(Module1::RecordCount);
    }
    Plot(QuantityAfterDecode());
    // A text without frames leaves the last plot, of an earlier text: it is drawn subdued.
    MSChart1->SetEarlierText(Module1::RecordCount == 0);
    copyActions_->AfterDecode();
    // The box does not scroll away from where the operator types.
    ShowPosition(HScroll1->value(), false);
}

void Form1::ShowPosition(int position, bool reveal) {
    Text4->setText(QStringLiteral("#%1 / %2").arg(position).arg(Module1::RecordCount));
    ShowStoreFill();
    if (position > 0)
        Module1::ShowRecord(ReadoutBoxes(), static_cast<std::int16_t>(position));
    MSChart1->SetMarkedRow(position);
    ShowFrameLine(position, reveal);
}

void Form1::ShowStoreFill() {
    // The position text keeps its words; beside them it warns, in the warning colour while lines
    // arrive, as the store fills: frames past its last slot are not stored, and during a long
    // listening session those are the newest, the ones the operator watches.
    const qint64 frames = Module1::FramesFound;
    const bool receiving = listening_ != nullptr && listening_->Active();
    const QLocale locale;
    QString note;
    if (frames > Module1::RecordSlots) {
        note = QStringLiteral(
                   "The text holds %1 frames; the first %2 are stored, later ones are "
                   "not. Listen \u2192 Start a new pass empties the box.")
                   .arg(locale.toString(frames), locale.toString(Module1::RecordSlots));
    } else if (receiving && frames >= Module1::RecordSlots - 10) {
        note = QStringLiteral(
                   "The text holds %1 frames; the store keeps %2, and frames after "
                   "those are not stored. Listen \u2192 Start a new pass empties the box.")
                   .arg(locale.toString(frames), locale.toString(Module1::RecordSlots));
    }
    if (Text4->toolTip() != note) {
        Text4->setToolTip(note);
        Text4->setAccessibleDescription(note);
    }
    const bool warn = receiving && !note.isEmpty();
    QPalette palette = Text4->palette();
    const QColor text =
        warn ? ReadoutBox::WarningColour(palette) : palette.color(QPalette::WindowText);
    if (palette.color(QPalette::Text) != text) {
        palette.setColor(QPalette::Text, text);
        Text4->setPalette(palette);
    }
}

void Form1::ShowFrameLine(int frame, bool reveal) {
    if (frame < 1 || frame > Module1::RecordCount) {
        marks_->SetHighlightedLine(0, 0);
        return;
    }
    // Where the decoder found the frame's line: the store comes from this box's whole text.
    const Module1::LinePlace& line = Module1::FrameLines(frame);
    const auto start = static_cast<int>(line.start);
    marks_->SetHighlightedLine(start, static_cast<int>(line.length));
    if (reveal)
        Text8->Reveal(start);
}

void Form1::MSChart1_PointClicked(int row) {
    // A point of an earlier text (the chart keeps its last plot after a text without frames)
    // is no frame of this one.
    if (row < 1 || row > Module1::RecordCount)
        return;
    // The operator chose that frame: the selector moves there as a move by hand does, with the
    // readouts, the chart's mark and the line brought into view. On the frame already chosen,
    // only the line is brought back into view.
    if (row == HScroll1->value())
        ShowFrameLine(row, true);
    else
        HScroll1->setValue(row);
}

void Form1::Option_Click(int quantity) {
    Plot(static_cast<std::int16_t>(quantity));
}

void Form1::Plot(std::int16_t quantity) {
    Module1::PlotSeries(ChartParts(), quantity);
    if (Module1::RecordCount <= 0)
        return;  // the last plot stays as it was
    // Beside the values, when each frame's line was received, for a time axis.
    QList<ReceiveTime> times;
    for (int slot = 1; slot <= Module1::RecordCount; ++slot)
        times.append(ReceiveTime::OfFrame(*Text8->document(), slot));
    MSChart1->SetRowTimes(times);
    MSChart1->Flush();  // as the plot did: what follows finds the chart up to date
}

void Form1::Command1_Click() {
    // One edit of the box, as if the operator had selected everything and pressed Delete: one
    // change notification and one decode, and the box's undo (Ctrl+Z) brings the text back. An
    // empty box stays as it is. The operator's next key goes to the box.
    QTextCursor all(Text8->document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    ReceiveTime::Forget(all);  // what is typed next was not received then
    all.endEditBlock();
    Text8->setFocus();
}

void Form1::MenuFileExit_Click() {
    QCoreApplication::exit(0);
}

void Form1::MenuFileOpen_Click() {
    listening_->ChooseFile(*this);
}

void Form1::Open(const QString& path) {
    listening_->Open(path);
}

namespace {

// The local files of a drag, in its order; empty where it carries anything else.
QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files.append(url.toLocalFile());
    }
    return files;
}

}  // namespace

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    for (const QString& file : files)
        listening_->Open(file);
}

Module1::Readouts Form1::ReadoutBoxes() const {
    return {Text1, Text2, Text3};
}

Module1::ChartControls Form1::ChartParts() const {
    return {*MSChart1, *Frame1, *OptionGroup, *HScroll1};
}

// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window through real user events: its controls and menus as laid out, the paste box's
// text reaching the decoder with CR LF breaks, the record browser and its readouts, and Exit.
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QClipboard>
#include <QEventLoop>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <memory>
#include <optional>

#include "FieldReadings.h"
#include "Form1.h"
#include "Form1Controls.h"
#include "PasteBox.h"
#include "actions/FrameTable.h"
#include "marks/FrameToolTip.h"
#include "RecordStore.h"
#include "TestSupport.h"
#include "browser/ReadoutBox.h"
#include "browser/RecordSelector.h"
#include "chart/TelemetryChartView.h"

namespace {

// Frame i of a sample paste: RSSI 16 + i, current byte 7F, voltage byte B4.
QString Frames(int count, const QString& lineBreak) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("KORVANTEL S1 %1 7F B4").arg(16 + i, 2, 16, QLatin1Char('0'));
    return lines.join(lineBreak) + lineBreak;
}

QString Readouts(const Form1Controls& form) {
    return form.Text1->text() + u'|' + form.Text2->text() + u'|' + form.Text3->text();
}

QString SlotReadouts(int slot) {
    return QString::number(16 + slot) + QStringLiteral("|-39.22 mA|14.12 V");
}

// How each readout looks and what it says beyond its text: "C" current, "U" unreadable, "E" of
// an earlier text, then its tooltip where it has one. The accessible description must say the
// same as the tooltip, and the text colour must be the look's.
QString Looks(const Form1Controls& form) {
    QStringList looks;
    for (ReadoutBox* box :
         {qobject_cast<ReadoutBox*>(form.Text1), qobject_cast<ReadoutBox*>(form.Text2),
          qobject_cast<ReadoutBox*>(form.Text3)}) {
        const QString description =
            QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description);
        if (description != box->toolTip())
            return QStringLiteral("description differs: ") + description;
        const QPalette inherited = box->parentWidget()->palette();
        const QColor text = box->palette().color(QPalette::Text);
        QString look;
        switch (box->CurrentLook()) {
            case ReadoutBox::Look::Current:
                look = text == inherited.color(QPalette::Text) ? "C" : "C?";
                break;
            case ReadoutBox::Look::Unreadable:
                look = text == ReadoutBox::WarningColour(inherited) ? "U" : "U?";
                break;
            case ReadoutBox::Look::Earlier:
                look = text == inherited.color(QPalette::PlaceholderText) ? "E" : "E?";
                break;
        }
        looks << (box->toolTip().isEmpty() ? look : look + u' ' + box->toolTip());
    }
    return looks.join(QStringLiteral(" | "));
}

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;
    std::optional<Form1Controls> ui;  // its controls

    void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        ui->Text8->setFocus();
        QTest::keyClick(ui->Text8, Qt::Key_V, Qt::ControlModifier);
    }

    // The selector's position as the user sees it: range, position and the position display.
    QString Selector() const {
        const QScrollBar& bar = *ui->HScroll1;
        return QStringLiteral("%1..%2 at %3, %4")
            .arg(bar.minimum())
            .arg(bar.maximum())
            .arg(bar.value())
            .arg(ui->Text4->text());
    }

    QRect SliderPart(QStyle::SubControl part) const {
        QScrollBar& bar = *ui->HScroll1;
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = Qt::Horizontal;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        option.subControls = QStyle::SC_All;
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    }

    // What the chart shows: its frame caption, then "label=value" for every plotted row.
    QString Plot() const {
        TelemetryChartView& chart = *ui->MSChart1;
        chart.Flush();
        const auto* line = qobject_cast<QLineSeries*>(chart.chart()->series().at(0));
        auto* axis = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).at(0));
        const QStringList labels = axis->categoriesLabels();
        QStringList rows;
        const QList<QPointF> points = line->points();
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QString label = i < labels.size() ? labels[i] : QStringLiteral("?");
            rows << label + u'=' + QLocale::c().toString(points[i].y(), 'g', 15);
        }
        return ui->Frame1->title() + u' ' + rows.join(u' ');
    }

    // The labels the chart's value axis draws after a real repaint, lowest value first.
    QString ValueAxisLabels() const {
        TelemetryChartView& chart = *ui->MSChart1;
        chart.Flush();
        QCoreApplication::processEvents();
        chart.grab();
        const QAbstractAxis* axis = chart.chart()->axes(Qt::Vertical).at(0);
        QList<std::pair<qreal, QString>> labels;
        for (QGraphicsItem* item : chart.scene()->items()) {
            const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text && text->isVisible() && !text->toPlainText().isEmpty() &&
                text->toPlainText() != axis->titleText() &&
                text->sceneBoundingRect().right() <= chart.chart()->plotArea().left())
                labels.append({-text->sceneBoundingRect().center().y(), text->toPlainText()});
        }
        std::sort(labels.begin(), labels.end());
        QStringList texts;
        for (const auto& label : labels)
            texts << label.second;
        return texts.join(u' ');
    }

    // The chart as it must show quantity q of slots 1 .. count: each value as the 15-digit
    // text the chart is handed.
    static QString Expected(const char* caption, int quantity, int count) {
        QStringList rows;
        for (int i = 1; i <= count; ++i) {
            const QString text =
                QLocale::c().toString(Module1::Records(i).Value(quantity), 'g', 15);
            rows << QString::number(i) + u'=' + text;
        }
        return QString::fromLatin1(caption) + u' ' + rows.join(u' ');
    }

  private slots:
    void init() {
        TestSupport::ResetStore();  // the store as the program starts with it
        QLocale::setDefault(QLocale::c());
        form = std::make_unique<Form1>();
        ui.emplace(*form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        ui.reset();
        form.reset();
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("accessibleName");
        auto row = [](const char* name, QRect twips, const char* caption, const char* spoken) {
            QTest::newRow(name) << QString::fromLatin1(name) << twips
                                << QString::fromLatin1(caption) << QString::fromLatin1(spoken);
        };
        row("Text8", {120, 120, 11415, 1815}, "", "Beacon text");
        row("Command1", {10800, 1680, 495, 255}, "CLS", "");
        row("Frame1", {120, 2040, 11415, 4455}, "", "");
        row("Option1", {120, 6600, 855, 255}, "RSSI:", "");
        row("Text1", {1080, 6600, 1095, 285}, "", "RSSI");
        row("Option2", {2640, 6600, 1575, 255}, "Battery Current:", "");
        row("Text2", {4320, 6600, 1095, 285}, "", "Battery current");
        row("Option3", {5760, 6600, 1455, 255}, "Battery Voltage:", "");
        row("Text3", {7320, 6600, 1095, 285}, "", "Battery voltage");
        row("Text4", {9480, 6600, 735, 285}, "", "Record position");
        row("HScroll1", {10320, 6600, 1215, 375}, "", "Record selector");
    }

    // Every control at its place and size, with its caption, fitting it, and a spoken name.
    void controls() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        QFETCH(QString, accessibleName);
        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget(), form->centralWidget());
        QCOMPARE(control->geometry(),
                 QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QCOMPARE(button->text(), caption);
            const int textWidth = button->fontMetrics().horizontalAdvance(caption);
            if (qobject_cast<QRadioButton*>(button)) {
                QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(caption));
            } else {
                const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
                QVERIFY2(textWidth + margin <= button->width(), qPrintable(caption));
            }
        }
        if (!accessibleName.isEmpty()) {
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
            QVERIFY(spoken);
            QCOMPARE(spoken->text(QAccessible::Name), accessibleName);
        }
    }

    // The widest texts the readouts and the position display ever hold fit them unscrolled.
    void widestReadoutsFit() {
        const std::pair<QLineEdit*, QString> widest[] = {
            {ui->Text1, QStringLiteral("255")},
            {ui->Text2, QStringLiteral("-10000.00 mA")},
            {ui->Text3, QStringLiteral("20.00 V")},
            {ui->Text4, QStringLiteral("#100 / 100")}};
        for (const auto& [box, text] : widest) {
            const int frame =
                box->hasFrame() ? 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            const QMargins margins = box->textMargins();
            // QLineEdit keeps 2 px each side, inside its text margins
            const int inner = box->width() - frame - 4 - margins.left() - margins.right();
            QVERIFY2(box->fontMetrics().horizontalAdvance(text) <= inner, qPrintable(text));
        }
    }

    void windowAndMenus() {
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("KORVANTEL CW Beacon Telemetry Decoder  [QX9ZT]"));
        QCOMPARE(form->centralWidget()->size(), QSize(776, 473));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(
            !(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!form->windowIcon().isNull());
        const QRect screen = form->screen()->availableGeometry();
        QVERIFY(qAbs(form->frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(form->frameGeometry().center().y() - screen.center().y()) <= 1);

        // "CLS" is drawn in front of the paste box.
        const QPoint clsCentre = ui->Command1->geometry().center();
        QCOMPARE(form->centralWidget()->childAt(clsCentre), ui->Command1);

        struct Entry {
            QAction* action;
            const char* caption;
            bool enabled;
        };
        const Entry entries[] = {{ui->MnuFile->menuAction(), "File", true},
                                 {ui->MenuFileOpen, "Open", true},
                                 {ui->MenuFileExit, "Exit", true},
                                 {ui->MnuInfo, "Info", false}};
        for (const Entry& entry : entries) {
            QCOMPARE(entry.action->text(), QString::fromLatin1(entry.caption));
            QCOMPARE(entry.action->isEnabled(), entry.enabled);
            QVERIFY(entry.action->shortcut().isEmpty());
        }
        QCOMPARE(ui->MnuFile->objectName(), QStringLiteral("MnuFile"));
        QCOMPARE(ui->MenuFileExit->objectName(), QStringLiteral("MenuFileExit"));
        QVERIFY(!ui->MnuInfo->menu());
        auto* listen = form->findChild<QMenu*>(QStringLiteral("MnuListen"));
        QVERIFY(listen);
        QCOMPARE(form->menuBar()->actions(),
                 QList<QAction*>({ui->MnuFile->menuAction(), listen->menuAction(), ui->MnuInfo}));
    }

    void startState() {
        for (QLineEdit* box : {ui->Text1, ui->Text2, ui->Text3, ui->Text4})
            QVERIFY(box->text().isEmpty());
        QVERIFY(ui->Text8->document()->isEmpty());
        QVERIFY(ui->Frame1->title().isEmpty());
        QVERIFY(!ui->HScroll1->isEnabled());
        QCOMPARE(Selector(), QStringLiteral("1..1 at 1, "));
        QCOMPARE(ui->HScroll1->pageStep(), 1);
        QVERIFY(ui->Option1->isChecked());
        QVERIFY(ui->OptionGroup->exclusive());
        QVERIFY(ui->Text4->isReadOnly() && !ui->Text4->hasFrame());
        QCOMPARE(ui->Text8->palette().color(QPalette::Base), QColor(240, 240, 240));
        QCOMPARE(ui->Text8->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(ui->Text8->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(QFontInfo(ui->Text8->font()).fixedPitch());
        QCOMPARE(ui->Text8->font().pointSizeF(), 9.0);
        QVERIFY(ui->Frame1->font().bold());
        QCOMPARE(ui->Frame1->font().pointSizeF(), 9.75);

        // A click on an option button selects it alone.
        QTest::mouseClick(ui->Option3, Qt::LeftButton);
        QVERIFY(ui->Option3->isChecked() && !ui->Option1->isChecked());
    }

    void lineBreaksOfAPaste_data() {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("CR LF") << QStringLiteral("\r\n");
        QTest::newRow("LF only") << QStringLiteral("\n");
        QTest::newRow("CR only") << QStringLiteral("\r");
    }

    // Whatever line breaks the pasted text had, every line the box shows is a line to the
    // decoder.
    void lineBreaksOfAPaste() {
        QFETCH(QString, lineBreak);
        Paste(QStringLiteral("CQ CQ DE QX9ZT") + lineBreak + Frames(12, lineBreak));
        QCOMPARE(Module1::RecordCount, 12);
        QCOMPARE(Selector(), QStringLiteral("1..12 at 1, #1 / 12"));
        QCOMPARE(Readouts(*ui), SlotReadouts(1));
    }

    // Shift+Return breaks the line inside a block; no-break spaces reach the decoder unchanged
    // (they are not the blanks that normalisation removes).
    void typedLineBreakAndNoBreakSpace() {
        ui->Text8->setFocus();
        QTest::keyClicks(ui->Text8, QStringLiteral("S1 01 02 03"));
        QTest::keyClick(ui->Text8, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(ui->Text8, QStringLiteral("S1 04 05 06"));
        QCOMPARE(Module1::RecordCount, 2);

        QTest::mouseClick(ui->Command1, Qt::LeftButton);
        Paste(u"S1\u00a08A 7F B4"_qs);
        QCOMPARE(Module1::RecordCount, 1);
        QCOMPARE(ui->Text1->text(), QStringLiteral("0"));
    }

    // A frame typed one key at a time decodes after every key, and counts from its "S1".
    void typingAFrame() {
        ui->Text8->setFocus();
        const QString frame = QStringLiteral("S1 8A 7F B4");
        QTest::keyClick(ui->Text8, frame[0].toLatin1());
        QCOMPARE(Module1::RecordCount, 0);
        QCOMPARE(Selector(), QStringLiteral("1..1 at 1, #1 / 0"));
        QVERIFY(ui->HScroll1->isEnabled());
        QCOMPARE(Readouts(*ui), QStringLiteral("0|0.00 mA|0.00 V"));

        QTest::keyClick(ui->Text8, frame[1].toLatin1());
        QCOMPARE(Module1::RecordCount, 1);
        QCOMPARE(Readouts(*ui), QStringLiteral("0|-10000.00 mA|0.00 V"));
        for (qsizetype i = 2; i < frame.size(); ++i)
            QTest::keyClick(ui->Text8, frame[i].toLatin1());
        QCOMPARE(Selector(), QStringLiteral("1..1 at 1, #1 / 1"));
        QCOMPARE(Readouts(*ui), QStringLiteral("138|-39.22 mA|14.12 V"));
    }

    // Browsing 12 frames, editing down to 3 with the selector at 5, then CLS.
    void browsing() {
        Paste(Frames(12, QStringLiteral("\r\n")));
        ui->HScroll1->setFocus();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(ui->HScroll1, Qt::Key_Right);
        QCOMPARE(Selector(), QStringLiteral("1..12 at 5, #5 / 12"));
        QCOMPARE(Readouts(*ui), SlotReadouts(5));

        // Delete everything below the third line.
        ui->Text8->setFocus();
        QTest::keyClick(ui->Text8, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(ui->Text8, Qt::Key_Down);
        QTest::keyClick(ui->Text8, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(ui->Text8, Qt::Key_Delete);
        QCOMPARE(Module1::RecordCount, 3);
        QCOMPARE(Selector(), QStringLiteral("1..3 at 3, #3 / 3"));
        QCOMPARE(Readouts(*ui), SlotReadouts(3));

        // CLS: no frames, the selector back at 1, the readouts keep slot 1's earlier values.
        QTest::mouseClick(ui->Command1, Qt::LeftButton);
        QVERIFY(ui->Text8->document()->isEmpty());
        QCOMPARE(Module1::RecordCount, 0);
        QCOMPARE(Selector(), QStringLiteral("1..1 at 1, #1 / 0"));
        QCOMPARE(Readouts(*ui), SlotReadouts(1));

        // A longer decode leaves the position where it stands.
        Paste(Frames(12, QStringLiteral("\n")));
        ui->HScroll1->setFocus();
        QTest::keyClick(ui->HScroll1, Qt::Key_End);
        QCOMPARE(Selector(), QStringLiteral("1..12 at 12, #12 / 12"));
        Paste(Frames(20, QStringLiteral("\n")));
        QCOMPARE(Selector(), QStringLiteral("1..32 at 12, #12 / 32"));
        QCOMPARE(Readouts(*ui), SlotReadouts(12));
    }

    // Arrow and page clicks step by one; a thumb drag changes the position once, on release.
    void selectorMouse() {
        Paste(Frames(12, QStringLiteral("\r\n")));
        RecordSelector* bar = ui->HScroll1;
        QSignalSpy changes(bar, &QScrollBar::valueChanged);

        QTest::mouseClick(bar, Qt::LeftButton, {},
                          SliderPart(QStyle::SC_ScrollBarAddLine).center());
        QCOMPARE(Selector(), QStringLiteral("1..12 at 2, #2 / 12"));
        const QRect slider = SliderPart(QStyle::SC_ScrollBarSlider);
        const QRect page = SliderPart(QStyle::SC_ScrollBarAddPage);
        QVERIFY(page.width() > 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(page.right() - 1, page.center().y()));
        QCOMPARE(Selector(), QStringLiteral("1..12 at 3, #3 / 12"));
        QCOMPARE(Readouts(*ui), SlotReadouts(3));
        QCOMPARE(changes.size(), 2);

        const QRect thumb = SliderPart(QStyle::SC_ScrollBarSlider);
        QVERIFY(thumb != slider);
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
        const QRect groove = SliderPart(QStyle::SC_ScrollBarGroove);
        for (int x = thumb.center().x(); x <= groove.right(); x += 2)
            QTest::mouseMove(bar, QPoint(x, thumb.center().y()));
        QCOMPARE(changes.size(), 2);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(groove.right(), thumb.center().y()));
        QCOMPARE(changes.size(), 3);
        QCOMPARE(Selector(), QStringLiteral("1..12 at 12, #12 / 12"));
        QCOMPARE(Readouts(*ui), SlotReadouts(12));
    }

    void keyboardOnly() {
        Paste(Frames(2, QStringLiteral("\r\n")));
        // Tab leaves the paste box rather than typing a tab.
        QTest::keyClick(ui->Text8, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ui->Command1);
        QCOMPARE(Module1::RecordCount, 2);

        ui->Text4->setFocus();
        QStringList visited{ui->Text4->objectName()};
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        // Tab stops at the selected option button alone; arrow keys move within the group.
        QCOMPARE(visited.join(u' '), QStringLiteral("Text4 HScroll1 Text8 Command1 Text1 Text2 "
                                                    "Text3 Option1 Text4 HScroll1 Text8"));
        ui->Option1->setFocus();
        QTest::keyClick(ui->Option1, Qt::Key_Right);
        QVERIFY(ui->Option2->hasFocus() && ui->Option2->isChecked());
        // Arrow keys move the selector.
        ui->HScroll1->setFocus();
        QTest::keyClick(ui->HScroll1, Qt::Key_Right);
        QCOMPARE(Selector(), QStringLiteral("1..2 at 2, #2 / 2"));
        QTest::keyClick(ui->HScroll1, Qt::Key_Up);
        QCOMPARE(Selector(), QStringLiteral("1..2 at 1, #1 / 2"));
        // The space bar presses "CLS".
        ui->Command1->setFocus();
        QTest::keyClick(ui->Command1, Qt::Key_Space);
        QCOMPARE(Module1::RecordCount, 0);
    }

    void dropsRefused() {
        QMimeData data;
        data.setText(QStringLiteral("S1 8A 7F B4"));
        QWidget* target = ui->Text8->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        QVERIFY(!drop.isAccepted());
        QVERIFY(ui->Text8->document()->isEmpty());
        QCOMPARE(Module1::RecordCount, 0);
    }

    void numberTexts_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("readouts");
        QTest::addColumn<QString>("currentAxis");  // the value axis of a battery current plot
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale swedish(QLocale::Swedish, QLocale::Sweden);  // minus U+2212, NBSP groups
        QTest::newRow("de 8A 7F B4") << german << "S1 8A 7F B4"
                                     << "138|-39,22 mA|14,12 V"
                                     << "-44,0 -42,0 -40,0 -38,0 -36,0 -34,0";
        QTest::newRow("sv 8A 7F B4") << swedish << "S1 8A 7F B4"
                                     << "138|-39,22 mA|14,12 V"
                                     << "-44,0 -42,0 -40,0 -38,0 -36,0 -34,0";
        QTest::newRow("sv lowest") << swedish << "S1"
                                   << "0|-10000,00 mA|0,00 V"
                                   << "-11000,0 -10500,0 -10000,0 -9500,0 -9000,0";
        QTest::newRow("sv highest") << swedish << "S1 FF FF FF"
                                    << "255|10000,00 mA|20,00 V"
                                    << "9000,0 9500,0 10000,0 10500,0 11000,0";
        QTest::newRow("C 01 80") << QLocale::c() << "S1 01 80 01"
                                 << "1|39.22 mA|0.08 V"
                                 << "34.0 36.0 38.0 40.0 42.0 44.0";
    }

    // Readouts and the chart's axis labels under the user's locale: its decimal separator, and
    // nothing else of it.
    void numberTexts() {
        QFETCH(QLocale, locale);
        QFETCH(QString, frame);
        QFETCH(QString, readouts);
        QFETCH(QString, currentAxis);
        QLocale::setDefault(locale);
        Paste(frame);
        QCOMPARE(Readouts(*ui), readouts);
        QTest::mouseClick(ui->Option2, Qt::LeftButton);
        QCOMPARE(ValueAxisLabels(), currentAxis);
    }

    // Before any frame was decoded an option click selects its button and plots nothing.
    void chartBeforeAnyFrame() {
        QCOMPARE(ui->MSChart1->parentWidget(), ui->Frame1);
        QCOMPARE(ui->MSChart1->geometry(), QRect(120 / 15, 240 / 15, 11175 / 15, 4095 / 15));
        QCOMPARE(ui->MSChart1->toolTip(), QStringLiteral("graphical value"));
        QTest::mouseClick(ui->Option3, Qt::LeftButton);
        QVERIFY(ui->Option3->isChecked());
        QCOMPARE(Plot(), QStringLiteral(" "));
        ui->Text8->setFocus();
        QTest::keyClicks(ui->Text8, QStringLiteral("CQ"));
        QCOMPARE(Plot(), QStringLiteral(" "));
    }

    // Every decode plots RSSI, one row per frame labelled with its number; option clicks plot
    // their quantity, also a click on the button already selected; the selection survives.
    void chartFollowsDecodesAndOptions() {
        Paste(QStringLiteral("CQ DE QX9ZT\r\n") + Frames(12, QStringLiteral("\r\n")));
        QCOMPARE(Plot(), Expected("RSSI:", 1, 12));

        QTest::mouseClick(ui->Option2, Qt::LeftButton);
        QCOMPARE(Plot(), Expected("Battery Current:", 2, 12));
        QTest::mouseClick(ui->Option3, Qt::LeftButton);
        QCOMPARE(Plot(), Expected("Battery Voltage:", 3, 12));

        ui->Text8->moveCursor(QTextCursor::Start);
        QTest::keyClicks(ui->Text8, QStringLiteral("S1 FF 00 FF\r"));
        QCOMPARE(Module1::RecordCount, 13);
        QCOMPARE(Plot(), Expected("RSSI:", 1, 13));
        QVERIFY(ui->Option3->isChecked());

        QTest::mouseClick(ui->Option3, Qt::LeftButton);
        QCOMPARE(Plot(), Expected("Battery Voltage:", 3, 13));
    }

    // A decode without frames leaves the last plot; a shorter decode leaves only its rows.
    void chartKeepsTheLastPlot() {
        Paste(Frames(20, QStringLiteral("\n")));
        QCOMPARE(Plot(), Expected("RSSI:", 1, 20));
        QTest::mouseClick(ui->Command1, Qt::LeftButton);
        QCOMPARE(Module1::RecordCount, 0);
        QCOMPARE(Plot(), Expected("RSSI:", 1, 20));
        Paste(Frames(12, QStringLiteral("\n")));
        QCOMPARE(Plot(), Expected("RSSI:", 1, 12));
    }

    // Under a decimal comma the chart reads back exactly what it was handed.
    void chartUnderDecimalComma() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Paste(Frames(5, QStringLiteral("\n")));
        QTest::mouseClick(ui->Option2, Qt::LeftButton);
        QCOMPARE(Plot(), Expected("Battery Current:", 2, 5));
        QCOMPARE(ui->Text2->text(), QStringLiteral("-39,22 mA"));
    }

    // The operator's extras: the mark follows the selector; frames beyond the store are noted.
    void chartMarkAndNote() {
        QString text;
        for (int i = 1; i <= 137; ++i)
            text += QStringLiteral("S1 %1 80 B4\n").arg(i % 256, 2, 16, QLatin1Char('0'));
        Paste(text);
        QCOMPARE(Module1::RecordCount, 100);
        QCOMPARE(ui->MSChart1->Note(), QStringLiteral("first 100 of 137 frames"));
        ui->HScroll1->setFocus();
        QTest::keyClick(ui->HScroll1, Qt::Key_Right);
        QTest::keyClick(ui->HScroll1, Qt::Key_Right);
        ui->MSChart1->Flush();
        const auto* mark = qobject_cast<QXYSeries*>(ui->MSChart1->chart()->series().at(4));
        QCOMPARE(mark->points(), (QList<QPointF>{{3.0, 3.0}}));
    }

    // Counts of frames past a thousand in the user's locale, wherever they are shown: the chart's
    // note, the frame tooltip and the copied table's header.
    void frameCountsInTheUsersLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QString text;
        for (int i = 1; i <= 1234; ++i)
            text += QStringLiteral("S1 %1 80 B4\n").arg(i % 256, 2, 16, QLatin1Char('0'));
        Paste(text);
        ui->MSChart1->Flush();
        QCOMPARE(ui->MSChart1->Note(), QStringLiteral("first 100 of 1.234 frames"));
        const QTextDocument& document = *ui->Text8->document();
        const int lastLine = document.findBlockByNumber(1233).position();
        QCOMPARE(FrameToolTip::TextAt(document, lastLine),
                 QStringLiteral("frame 1.234, not stored (store holds 100)"));
        QCOMPARE(FrameTable::Cells(document).first().last(),
                 QStringLiteral("1.234 frames found; the first 100 are listed"));
    }

    // A garbled field: the same numbers, in the warning colour with a note, in the readouts and
    // on the chart; a frame read whole looks as usual.
    void unreadableFieldsFlagged() {
        Paste(QStringLiteral("S1 8A 7F BZ\r\nS1 8A 7F B4\r\nS1 8A 7F\r\n"));
        QCOMPARE(Readouts(*ui), QStringLiteral("138|-39.22 mA|0.86 V"));
        QCOMPARE(Looks(*ui), QStringLiteral(R"(C | C | U field "BZ" unreadable, read as 11)"));
        ui->HScroll1->setFocus();
        QTest::keyClick(ui->HScroll1, Qt::Key_Right);
        QCOMPARE(Readouts(*ui), QStringLiteral("138|-39.22 mA|14.12 V"));
        QCOMPARE(Looks(*ui), QStringLiteral("C | C | C"));
        QTest::keyClick(ui->HScroll1, Qt::Key_Right);
        QCOMPARE(Looks(*ui), QStringLiteral("C | C | U field missing, unreadable, read as 0"));

        // The chart of the voltages: the line joins frame 2 alone, the range is its value's and
        // the two flagged frames are drawn at the bottom edge.
        QTest::mouseClick(ui->Option3, Qt::LeftButton);
        TelemetryChartView& chart = *ui->MSChart1;
        chart.Flush();
        auto* line = qobject_cast<QXYSeries*>(chart.chart()->series().at(0));
        QCOMPARE(line->points(), (QList<QPointF>{{2, 3600.0 / 255.0}}));
        const auto* below = qobject_cast<QXYSeries*>(chart.chart()->series().at(3));
        QCOMPARE(below->count(), 2);
        const QPointF at = chart.chart()->mapToPosition(below->at(0), line);
        QVERIFY(chart.ToolTipAt(chart.mapFromScene(chart.chart()->mapToScene(at)))
                    .contains(QStringLiteral(R"(field "BZ" unreadable)")));
    }

    // A garbled frame whose fields read as hex but stand out of place ("EEF5D &0") is flagged
    // like a field that does not read: warning look and note in the readouts, no real reading
    // in the chart, so it does not stretch the current axis to 9 A.
    void fieldsOutOfPlaceFlagged() {
        Paste(QStringLiteral("S1 8A 7F B4\r\nS1 EEF5D &0\r\nS1 8B 80 B4\r\n"));
        ui->HScroll1->setFocus();
        QTest::keyClick(ui->HScroll1, Qt::Key_Right);
        QCOMPARE(Readouts(*ui), QStringLiteral("238|9215.69 mA|1.02 V"));  // as the rules give them
        QCOMPARE(Looks(*ui),
                 QStringLiteral(R"(U field "EE" out of place, unreadable, read as 238 | )"
                                R"(U field "F5" out of place, unreadable, read as 245 | )"
                                R"(U field "D&" out of place, unreadable, read as 13)"));
        QTest::mouseClick(ui->Option2, Qt::LeftButton);
        TelemetryChartView& chart = *ui->MSChart1;
        chart.Flush();
        auto* line = qobject_cast<QXYSeries*>(chart.chart()->series().at(0));
        QCOMPARE(line->count(), 2);  // frames 1 and 3
        const auto* y = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).at(0));
        QVERIFY2(y->max() < 1000.0, qPrintable(QString::number(y->max())));
    }

    // After a text without frames the readouts and the chart keep what they showed, subdued and
    // noted as values of an earlier text; a text with frames brings the usual look back.
    void earlierTextLooksEarlier() {
        // Before any frame nothing is subdued but the slot's zeros, which are no text's values.
        ui->Text8->setFocus();
        QTest::keyClicks(ui->Text8, QStringLiteral("CQ"));
        QCOMPARE(ui->MSChart1->Note(), QString());
        QTest::keyClick(ui->Text8, Qt::Key_Return);

        Paste(QStringLiteral("S1 8A 7F BZ\r\n") + Frames(4, QStringLiteral("\r\n")));
        QCOMPARE(Looks(*ui), QStringLiteral(R"(C | C | U field "BZ" unreadable, read as 11)"));
        QTest::mouseClick(ui->Command1, Qt::LeftButton);
        QCOMPARE(Module1::RecordCount, 0);
        QCOMPARE(Readouts(*ui), QStringLiteral("138|-39.22 mA|0.86 V"));
        const QString earlier =
            QStringLiteral("value of an earlier text: no frames in the text now");
        QCOMPARE(
            Looks(*ui),
            QStringLiteral("E %1 | E %1 | E %1; field \"BZ\" unreadable, read as 11").arg(earlier));
        QCOMPARE(ui->MSChart1->Note(), QStringLiteral("last plot: no frames in the text now"));
        // The selector cannot leave slot 1, which lies above the count of 0.
        ui->HScroll1->setFocus();
        QTest::keyClick(ui->HScroll1, Qt::Key_Right);
        QCOMPARE(Selector(), QStringLiteral("1..1 at 1, #1 / 0"));
        QCOMPARE(Looks(*ui).left(2), QStringLiteral("E "));

        Paste(Frames(2, QStringLiteral("\r\n")));
        QCOMPARE(Looks(*ui), QStringLiteral("C | C | C"));
        QCOMPARE(ui->MSChart1->Note(), QString());
    }

    // A shorter text leaves the flags of the slots above its count with their values: the
    // selector, moved to such a slot by a text without frames, shows both as they were.
    void flagsStayWithTheirSlots() {
        Paste(Frames(2, QStringLiteral("\r\n")) + QStringLiteral("S1 8A 7G B4\r\n"));
        ui->HScroll1->setFocus();
        QTest::keyClick(ui->HScroll1, Qt::Key_End);
        QCOMPARE(Looks(*ui), QStringLiteral(R"(C | U field "7G" unreadable, read as 7 | C)"));
        Paste(QStringLiteral("S1 01 02 03\r\n"));  // pasted over nothing: one more frame line
        QCOMPARE(Module1::RecordCount, 4);
        QVERIFY(!Module1::FieldReadings(3).Field(Module1::QuantityCurrent).readsWhole);

        // Cut back to one frame: slots 2 to 4 keep their values and flags.
        QTextCursor all(ui->Text8->document());
        all.select(QTextCursor::Document);
        all.insertText(QStringLiteral("S1 10 20 30"));
        QCOMPARE(Module1::RecordCount, 1);
        QCOMPARE(Selector(), QStringLiteral("1..1 at 1, #1 / 1"));
        QVERIFY(Module1::FieldReadings(3).Field(Module1::QuantityCurrent).Received() == u"7G");
        QCOMPARE(Looks(*ui), QStringLiteral("C | C | C"));
    }

    // Last: File -> Exit ends the event loop at once, which leaves later event loops of this
    // process unusable.
    void exitMenu() {
        QEventLoop loop;
        QTimer::singleShot(0, this, [this] {
            QMenuBar* bar = form->menuBar();
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->actionGeometry(ui->MnuFile->menuAction()).center());
            QTRY_VERIFY(ui->MnuFile->isVisible());
            QTest::mouseClick(ui->MnuFile, Qt::LeftButton, {},
                              ui->MnuFile->actionGeometry(ui->MenuFileExit).center());
        });
        QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
        QCOMPARE(loop.exec(), 0);
    }
};

QTEST_MAIN(Form1Test)
#include "Form1Test.moc"

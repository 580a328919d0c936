// SPDX-License-Identifier: GPL-3.0-or-later
//
// The waterfall as drawn: a trace at its frequency's height, the newest column at the right, the
// mark of the tone listened to at that height, and a click at a trace's height naming its
// frequency (a right click: none, the strongest again).
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "listening/DecodeWorker.h"
#include "listening/Waterfall.h"

namespace {

constexpr int Bins = 120;  // 10 Hz apart over 300..1500 Hz

// A column of noise at 0 dB with a trace 25 dB above it at this frequency.
QList<float> Column(double traceHz) {
    QList<float> decibels(Bins, 0.0F);
    const auto bin = static_cast<int>(
        std::lround((traceHz - DecodeWorker::LowestHz) /
                    (DecodeWorker::HighestHz - DecodeWorker::LowestHz) * (Bins - 1)));
    decibels[bin] = 25.0F;
    return decibels;
}

int Brightness(QRgb pixel) {
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

// The height of the brightest pixel of a column of the picture.
int BrightestRow(const QImage& image, int x) {
    int best = 0;
    for (int y = 1; y < image.height(); ++y)
        if (Brightness(image.pixel(x, y)) > Brightness(image.pixel(x, best)))
            best = y;
    return best;
}

// The height of a frequency in the widget, as the waterfall draws it.
int HeightOf(const Waterfall& waterfall, double hz) {
    int best = 0;
    for (int y = 1; y < waterfall.height(); ++y)
        if (std::abs(waterfall.HzAt(y) - hz) < std::abs(waterfall.HzAt(best) - hz))
            best = y;
    return best;
}

}  // namespace

class WaterfallTest : public QObject {
    Q_OBJECT

  private slots:
    void traceMarkAndClick() {
        Waterfall waterfall;
        waterfall.resize(300, 240);
        for (int i = 0; i < 20; ++i)
            waterfall.AddColumn(Column(i < 10 ? 1000.0 : 600.0));
        waterfall.SetTone(600.0);
        const QImage image = waterfall.grab().toImage();
        // The newest columns, at the right, show the trace at 600 Hz; older ones, left of them,
        // the one at 1000 Hz; the oldest part of the half minute is still dark.
        const int at600 = HeightOf(waterfall, 600.0);
        const int at1000 = HeightOf(waterfall, 1000.0);
        QVERIFY(std::abs(BrightestRow(image, image.width() - 9) - at600) <= 2);
        QVERIFY(std::abs(BrightestRow(image, image.width() - 15 * image.width() / 300) - at1000) <=
                2);
        QVERIFY(Brightness(image.pixel(image.width() / 2, at600)) < 200);
        // The mark: a red wedge at each edge, at the tone's height.
        for (const int x : {2, image.width() - 3}) {
            const QColor wedge = image.pixelColor(x, at600);
            QVERIFY2(wedge.red() > 180 && wedge.green() < 100,
                     qPrintable(QStringLiteral("%1 at x %2").arg(wedge.name()).arg(x)));
        }
        // A click at the other trace's height names its frequency; a right click none.
        QSignalSpy clicked(&waterfall, &Waterfall::Clicked);
        QTest::mouseClick(&waterfall, Qt::LeftButton, {}, QPoint(150, at1000));
        QTest::mouseClick(&waterfall, Qt::RightButton, {}, QPoint(150, at1000));
        QCOMPARE(clicked.count(), 2);
        QVERIFY(std::abs(clicked[0][0].toDouble() - 1000.0) <= 10.0);
        QCOMPARE(clicked[1][0].toDouble(), 0.0);
    }
};

QTEST_MAIN(WaterfallTest)
#include "WaterfallTest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
//
// ShowRecord on three bare readouts, without a window: one slot's values in each readout's
// number style and unit.
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "RecordStore.h"
#include "browser/ShowRecord.h"

class ShowRecordTest : public QObject {
    Q_OBJECT

    QLineEdit rssi_;
    QLineEdit current_;
    QLineEdit voltage_;

  private slots:
    void readouts_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("slot");
        QTest::addColumn<double>("rssiValue");
        QTest::addColumn<double>("currentValue");
        QTest::addColumn<double>("voltageValue");
        QTest::addColumn<QStringList>("texts");
        const QLocale c = QLocale::c();
        QTest::newRow("8A 7F B4") << c << 1 << 138.0 << 1000.0 * (2540.0 / 255.0 - 10.0)
                                  << 3600.0 / 255.0 << QStringList{"138", "-39.22 mA", "14.12 V"};
        QTest::newRow("zeros, last slot")
            << c << 100 << 0.0 << 0.0 << 0.0 << QStringList{"0", "0.00 mA", "0.00 V"};
        QTest::newRow("full scale")
            << c << 7 << 255.0 << -10000.0 << 20.0 << QStringList{"255", "-10000.00 mA", "20.00 V"};
        QTest::newRow("decimal comma") << QLocale(QLocale::German, QLocale::Germany) << 2 << 1.0
                                       << 1000.0 * (2540.0 / 255.0 - 10.0) << 20.0 / 255.0
                                       << QStringList{"1", "-39,22 mA", "0,08 V"};
    }

    void readouts() {
        QFETCH(QLocale, locale);
        QFETCH(int, slot);
        QFETCH(double, rssiValue);
        QFETCH(double, currentValue);
        QFETCH(double, voltageValue);
        QFETCH(QStringList, texts);
        QLocale::setDefault(locale);
        Module1::BeaconRecord& record = Module1::Records(slot);
        record.Value(Module1::QuantityRssi) = rssiValue;
        record.Value(Module1::QuantityCurrent) = currentValue;
        record.Value(Module1::QuantityVoltage) = voltageValue;

        Module1::ShowRecord({&rssi_, &current_, &voltage_}, static_cast<std::int16_t>(slot));
        QCOMPARE(QStringList({rssi_.text(), current_.text(), voltage_.text()}), texts);
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_MAIN(ShowRecordTest)
#include "ShowRecordTest.moc"

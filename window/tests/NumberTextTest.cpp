// SPDX-License-Identifier: GPL-3.0-or-later
//
// Number texts: the user's decimal separator, and otherwise always ASCII digits, "-" and no
// group separators, whatever the locale; read back exactly in the locale that wrote them.
#include <QTest>

#include "NumberText.h"

class NumberTextTest : public QObject {
    Q_OBJECT

  private slots:
    void texts_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("fixedTwo");
        const QLocale c = QLocale::c();
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale arabic(QLocale::Arabic, QLocale::Egypt);       // own digits and separator
        const QLocale swiss(QLocale::German, QLocale::Switzerland);  // ' groups thousands
        QTest::newRow("RSSI") << c << 138.0 << "138"
                              << "138.00";
        QTest::newRow("current") << c << 1000.0 * (2540.0 / 255.0 - 10.0) << "-39.2156862745097"
                                 << "-39.22";
        QTest::newRow("voltage") << c << 3600.0 / 255.0 << "14.1176470588235"
                                 << "14.12";
        QTest::newRow("full scale") << c << -10000.0 << "-10000"
                                    << "-10000.00";
        QTest::newRow("small") << c << 20.0 / 255.0 << "0.0784313725490196"
                               << "0.08";
        QTest::newRow("zero") << c << 0.0 << "0"
                              << "0.00";
        QTest::newRow("comma") << german << 1000.0 * (2540.0 / 255.0 - 10.0) << "-39,2156862745097"
                               << "-39,22";
        QTest::newRow("no grouping") << swiss << -10000.0 << "-10000"
                                     << "-10000.00";
        QTest::newRow("ASCII digits")
            << arabic << -32768.5 << u"-32768\u066b5"_qs << u"-32768\u066b50"_qs;
    }

    void texts() {
        QFETCH(QLocale, locale);
        QFETCH(double, value);
        QFETCH(QString, general);
        QFETCH(QString, fixedTwo);
        QCOMPARE(NumberText::General(value, locale), general);
        QCOMPARE(NumberText::FixedTwo(value, locale), fixedTwo);
        // Fifteen significant digits read back to the value they were written from.
        const double back = NumberText::Read(general, locale);
        QCOMPARE(NumberText::General(back, locale), general);
    }

    void unreadableTextsReadAsZero() {
        const QLocale german(QLocale::German, QLocale::Germany);
        // Only the text as written: no sign "+", no spaces, nothing out of a double's range.
        for (const QString& text : {u""_qs, u"abc"_qs, u"1,5x"_qs, u"\u0661"_qs, u"+1,5"_qs,
                                    u" 1,5"_qs, u"1,5 "_qs, u"1e400"_qs})
            QCOMPARE(NumberText::Read(text, german), 0.0);
        QCOMPARE(NumberText::Read(u"1,5"_qs, german), 1.5);
    }
};

QTEST_GUILESS_MAIN(NumberTextTest)
#include "NumberTextTest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
//
// ShowRecord on three bare readouts, without a window: one slot's values in each readout's
// number style and unit, and each readout's look: a value from a field that did not read whole
// in the warning colour, a value of an earlier text subdued, each with a note that says why.
#include <QAccessible>
#include <QLocale>
#include <QTest>
#include <string>

#include "BeaconLine.h"
#include "FieldReadings.h"
#include "HexToInt.h"
#include "RecordStore.h"
#include "browser/ReadoutBox.h"
#include "browser/ShowRecord.h"

namespace {

// A field as received, with the byte the hex reader takes from it upper-cased.
Module1::FieldReading Field(const char16_t* received, bool readsWhole) {
    // Keeps each character as received and upper-cases only the copy handed to HexToInt, so a
    // field "bz" is quoted as "bz" in the note and still reads as 11, like "BZ". The loop runs to
    // the terminating null, so the string must end in one, and an empty string adds no characters.
    Module1::FieldReading field;
    std::u16string upper;
    for (; *received != u'\0'; ++received) {
        field.received[field.length++] = *received;
        upper.push_back(Module1::UpperCase(*received));
    }
    // The caller states whether the field reads whole; it isn't worked out from the characters
    // here, so a row must give a flag that matches its text.
    field.readsWhole = readsWhole;
    field.byte = Module1::HexToInt(upper);
    return field;
}

}  // namespace

// Fills the global record store and field readings, has ShowRecord write one slot to three
// readouts, and then checks the widgets. The readouts, the store and RecordCount carry over from
// row to row and from test to test, so each test sets the state it depends on before the call.
class ShowRecordTest : public QObject {
    Q_OBJECT

    QWidget parent_;  // the readouts' palette comes from it, as from the window's client area
    // The readouts take the address of parent_ in their initialisers, so parent_ has to stay
    // declared above them.
    ReadoutBox* rssi_ = new ReadoutBox(&parent_);
    ReadoutBox* current_ = new ReadoutBox(&parent_);
    ReadoutBox* voltage_ = new ReadoutBox(&parent_);

  private slots:
    void readouts_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("slot");
        QTest::addColumn<double>("rssiValue");
        QTest::addColumn<double>("currentValue");
        QTest::addColumn<double>("voltageValue");
        QTest::addColumn<QStringList>("texts");
        const QLocale c = QLocale::c();
        // The values follow from the frame's bytes: 8A is 138; 7F is 127, and 127 * 20 / 255 - 10
        // is -0.0392, times 1000 is -39.22 mA; B4 is 180, and 180 * 20 / 255 is 14.12 V.
        QTest::newRow("8A 7F B4") << c << 1 << 138.0 << 1000.0 * (2540.0 / 255.0 - 10.0)
                                  << 3600.0 / 255.0 << QStringList{"138", "-39.22 mA", "14.12 V"};
        QTest::newRow("zeros, last slot")
            << c << 100 << 0.0 << 0.0 << 0.0 << QStringList{"0", "0.00 mA", "0.00 V"};
        // The ends of the scales: a current byte of 0 gives 1000 * (0 - 10) = -10000, and a
        // voltage byte of 255 gives 20. The text carries no thousands separator.
        QTest::newRow("full scale")
            << c << 7 << 255.0 << -10000.0 << 20.0 << QStringList{"255", "-10000.00 mA", "20.00 V"};
        // The same current as in the first row, now with a comma; 20 / 255 = 0.078 rounds to 0,08.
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
        // The default locale holds for the whole process. It has to be set before ShowRecord
        // formats the numbers, and it is put back to C at the end for the tests that follow.
        QLocale::setDefault(locale);
        Module1::BeaconRecord& record = Module1::Records(slot);
        record.Value(Module1::QuantityRssi) = rssiValue;
        record.Value(Module1::QuantityCurrent) = currentValue;
        record.Value(Module1::QuantityVoltage) = voltageValue;

        // A count of 100 covers the highest slot in the rows, so no slot here counts as left over
        // from an earlier text.
        Module1::RecordCount = 100;
        Module1::ShowRecord({rssi_, current_, voltage_}, static_cast<std::int16_t>(slot));
        QCOMPARE(QStringList({rssi_->text(), current_->text(), voltage_->text()}), texts);
        QLocale::setDefault(QLocale::c());
    }

    void looks_data() {
        QTest::addColumn<int>("count");  // RecordCount; the slot shown is 3
        QTest::addColumn<QString>("voltageField");
        QTest::addColumn<bool>("readsWhole");
        QTest::addColumn<QString>("rssiNote");
        QTest::addColumn<QString>("voltageNote");
        QTest::addColumn<int>("voltageLook");
        // The looks travel through the table as int and are cast back to the enum in looks().
        const int current = static_cast<int>(ReadoutBox::Look::Current);
        const int unreadable = static_cast<int>(ReadoutBox::Look::Unreadable);
        const int earlier = static_cast<int>(ReadoutBox::Look::Earlier);
        const QString noFrames =
            QStringLiteral("value of an earlier text: no frames in the text now");
        // The boundary case: with 3 frames in the text, slot 3 is still the last of them. The row
        // with 2 frames is the other side of it.
        QTest::newRow("read whole") << 3 << "B4" << true << ""
                                    << "" << current;
        // Reading stops at the Z, so only B counts, which is 11. The note quotes the field as well
        // as the number taken from it.
        QTest::newRow("BZ") << 5 << "BZ" << false << ""
                            << R"(field "BZ" unreadable, read as 11)" << unreadable;
        QTest::newRow("lower case kept") << 5 << "bz" << false << ""
                                         << R"(field "bz" unreadable, read as 11)" << unreadable;
        QTest::newRow("short") << 3 << "7" << false << ""
                               << R"(field "7" unreadable, read as 7)" << unreadable;
        QTest::newRow("missing") << 3 << "" << false << ""
                                 << "field missing, unreadable, read as 0" << unreadable;
        QTest::newRow("no frames now") << 0 << "B4" << true << noFrames << noFrames << earlier;
        // Both conditions hold at once: the earlier look wins over the warning, but the note keeps
        // both reasons, joined by a semicolon.
        QTest::newRow("no frames now, BZ")
            << 0 << "BZ" << false << noFrames
            << noFrames + QStringLiteral(R"(; field "BZ" unreadable, read as 11)") << earlier;
        QTest::newRow("fewer frames now")
            << 2 << "B4" << true << "value of an earlier text: the text now holds 2 frames"
            << "value of an earlier text: the text now holds 2 frames" << earlier;
    }

    // Each readout's colour, tooltip and accessible description follow its own field and
    // whether the slot is one of the text as it stands.
    void looks() {
        QFETCH(int, count);
        QFETCH(QString, voltageField);
        QFETCH(bool, readsWhole);
        QFETCH(QString, rssiNote);
        QFETCH(QString, voltageNote);
        QFETCH(int, voltageLook);
        // Only the field readings of slot 3 are set, not its record values, as this test checks
        // looks and notes and not the numbers shown.
        Module1::FrameReading& reading = Module1::FieldReadings(3);
        reading.Field(Module1::QuantityRssi) = Field(u"8A", true);
        reading.Field(Module1::QuantityCurrent) = Field(u"7F", true);
        // utf16() gives a null-terminated string, which is what Field's loop needs to stop.
        reading.Field(Module1::QuantityVoltage) =
            Field(reinterpret_cast<const char16_t*>(voltageField.utf16()), readsWhole);
        Module1::RecordCount = static_cast<std::int16_t>(count);
        // An earlier look first: every look must come back from any other.
        voltage_->Show(QStringLiteral("old"), ReadoutBox::Look::Earlier, QStringLiteral("old"));
        // Starts from a different look than the voltage readout, so the rows also cover going from
        // the warning back to the normal look, and a stale "old" note would show up in the
        // comparisons below.
        rssi_->Show(QStringLiteral("old"), ReadoutBox::Look::Unreadable, QStringLiteral("old"));

        Module1::ShowRecord({rssi_, current_, voltage_}, 3);
        const auto look = static_cast<ReadoutBox::Look>(voltageLook);
        QCOMPARE(voltage_->CurrentLook(), look);
        QCOMPARE(voltage_->toolTip(), voltageNote);
        QCOMPARE(rssi_->toolTip(), rssiNote);
        // A screen reader gets the same reason as the tooltip, so the warning does not depend on
        // seeing the colour.
        QCOMPARE(QAccessible::queryAccessibleInterface(voltage_)->text(QAccessible::Description),
                 voltageNote);
        QCOMPARE(QAccessible::queryAccessibleInterface(rssi_)->text(QAccessible::Description),
                 rssiNote);

        const QPalette inherited = parent_.palette();
        const QColor text = voltage_->palette().color(QPalette::Active, QPalette::Text);
        switch (look) {
            case ReadoutBox::Look::Current:
                QCOMPARE(text, inherited.color(QPalette::Text));
                break;
            case ReadoutBox::Look::Unreadable:
                QCOMPARE(text, ReadoutBox::WarningColour(inherited));
                // Without this, a warning colour equal to the normal text colour would pass the
                // comparison above and yet be invisible to the operator.
                QVERIFY(text != inherited.color(QPalette::Text));
                break;
            case ReadoutBox::Look::Earlier:
                QCOMPARE(text, inherited.color(QPalette::PlaceholderText));
                break;
        }
        // The RSSI field reads whole in every row, so its colour depends on the count alone, even
        // where the voltage field beside it is unreadable.
        QCOMPARE(rssi_->palette().color(QPalette::Text),
                 count >= 3 ? inherited.color(QPalette::Text)
                            : inherited.color(QPalette::PlaceholderText));
        // Only the text colour is the readout's own.
        QCOMPARE(voltage_->palette().color(QPalette::Base), inherited.color(QPalette::Base));
    }
};

// The test object holds widgets as members, so a QApplication must exist before it is constructed;
// this macro creates one first.
QTEST_MAIN(ShowRecordTest)
#include "ShowRecordTest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
//
// Input no CW decoder would write, pasted into the real window: huge pastes, one endless line,
// NUL characters, lone UTF-16 surrogates, control characters, far more frames than slots and
// random bytes. After every paste, keystroke, selector move and "CLS" the store must stay in
// bounds (RecordCount 0..100, only slots 1..RecordCount rewritten), count the frames it should,
// agree with the readouts and the selector, and the window must still answer a click.
//
// Built with sanitizers, the two largest texts are smaller (KORVANTEL_HOSTILE_SMALL) so the run
// stays short; the behaviour checked is the same.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "Form1.h"
#include "Form1Controls.h"
#include "PasteBox.h"
#include "QuantityDescriptor.h"
#include "RecordStore.h"
#include "TestSupport.h"
#include "browser/RecordSelector.h"

namespace {

// One line without a break costs Qt's text layout time that grows with the square of its
// length (a bare text box needs about 6 s for 250 000 characters), so the long line is kept
// to what a test can wait for.
#ifdef KORVANTEL_HOSTILE_SMALL
constexpr qsizetype HugeSize = 5'000'000;  // characters
constexpr qsizetype LongLineSize = 50'000;
#else
constexpr qsizetype HugeSize = 50'000'000;
constexpr qsizetype LongLineSize = 200'000;
#endif
constexpr qsizetype BinarySize = 1'000'000;  // bytes

enum class Kind { Huge, LongLine, Nul, Surrogates, Controls, ManyFrames, Binary };

// A literal with every character in it, NULs included.
template <std::size_t N>
QStringView All(const char16_t (&text)[N]) {
    return QStringView(text, static_cast<qsizetype>(N - 1));
}

// Frame n of a text: RSSI byte n mod 256, so the frame in every slot can be told apart.
QString FrameLine(qint64 n) {
    return QStringLiteral("KORVANTEL S1 %1 7F B4").arg(n % 256, 2, 16, QLatin1Char('0'));
}

// `frames` frames, each after a line of noise and with a tail after its eight head characters.
QString Mixed(qint64 frames, QStringView noise, QStringView tail) {
    QString text;
    for (qint64 i = 1; i <= frames; ++i)
        text.append(noise).append(u"\r\n").append(FrameLine(i)).append(tail).append(u"\r\n");
    return text;
}

QString ControlCharacters() {
    QString text;
    for (char16_t c = 1; c < 0x20; ++c)  // lone CR and LF among them: the box breaks lines there
        text += QChar(c);
    for (const char16_t c :
         {u'\x7f', u'\x85', u'\u2028', u'\u2029', u'\ufeff', u'\ufffe', u'\uffff'})
        text += QChar(c);
    return text;
}

struct Paste {
    QString text;        // pasted as text, or
    QByteArray bytes;    // pasted as the bytes of a text/plain clipboard
    qint64 frames = -1;  // the frames it holds, each as FrameLine(n); -1 when not known
};

Paste Make(Kind kind) {
    switch (kind) {
        case Kind::Huge: {
            const QString chatter = QStringLiteral("\r\nCQ CQ DE QX9ZT 5NN TU\r\n");
            const qint64 units = HugeSize / (FrameLine(1).size() + chatter.size());
            QString text;
            text.reserve(units * (FrameLine(1).size() + chatter.size()));
            for (qint64 i = 1; i <= units; ++i)
                text.append(FrameLine(i)).append(chatter);
            return {text, {}, units};
        }
        case Kind::LongLine:
            return {FrameLine(1) + QString(LongLineSize, u'A'), {}, 1};
        case Kind::Nul:
            return {Mixed(150, All(u"\0\0CQ\0DE\0QX9ZT\0"), All(u"\0\0 \0")), {}, 150};
        case Kind::Surrogates:
            return {Mixed(150,
                          u"\xd800"
                          u"CQ\xdc00\xdc00\xd800 DE",
                          u" \xdbff"),
                    {},
                    150};
        case Kind::Controls:
            return {Mixed(150, ControlCharacters(), u"\t\x1b\x7f\x85\ufeff"), {}, 150};
        case Kind::ManyFrames:
            return {Mixed(100'000, u"", u""), {}, 100'000};
        case Kind::Binary: {
            QByteArray bytes(BinarySize, Qt::Uninitialized);
            QRandomGenerator random(1234);
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
            return {{}, bytes, -1};
        }
    }
    return {};
}

using Store = TestSupport::StoreValues;
using TestSupport::Snapshot;

}  // namespace

Q_DECLARE_METATYPE(Kind)

class HostileInputTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;
    std::optional<Form1Controls> ui;  // its controls

    void PasteInto(const Paste& paste) {
        auto* data = new QMimeData;
        if (paste.bytes.isNull())
            data->setText(paste.text);
        else
            data->setData(QStringLiteral("text/plain"), paste.bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        ui->Text8->setFocus();
        QTest::keyClick(ui->Text8, Qt::Key_V, Qt::ControlModifier);
    }

    // The store after a decode that found `frames` frames (-1: not known), given the store
    // before it: in bounds, only slots 1..RecordCount rewritten, frame n in slot n where the
    // frames are known; the selector, position display and readouts agree with it.
    void VerifyDecoded(qint64 frames, const Store& before) {
        QVERIFY(Module1::RecordCount >= 0 && Module1::RecordCount <= Module1::RecordSlots);
        QVERIFY(Module1::FramesFound >= 0);
        QCOMPARE(qint64{Module1::RecordCount},
                 std::min<qint64>(Module1::FramesFound, Module1::RecordSlots));
        if (frames >= 0)
            QCOMPARE(Module1::FramesFound, frames);

        const int count = Module1::RecordCount;
        const Store after = Snapshot();
        for (int slot = count + 1; slot <= Module1::RecordSlots; ++slot)
            QVERIFY2(after[slot - 1] == before[slot - 1],
                     qPrintable(QStringLiteral("slot %1 rewritten").arg(slot)));
        if (frames >= 0) {
            for (int slot = 1; slot <= count; ++slot)
                QCOMPARE(after[slot - 1][Module1::QuantityRssi - 1], double(slot % 256));
        }
        VerifyBrowser();
    }

    void VerifyBrowser() {
        const RecordSelector& selector = *ui->HScroll1;
        QVERIFY(selector.isEnabled());
        QCOMPARE(selector.minimum(), 1);
        QCOMPARE(selector.maximum(), std::max<int>(Module1::RecordCount, 1));
        const int position = selector.value();
        QCOMPARE(ui->Text4->text(),
                 QStringLiteral("#%1 / %2").arg(position).arg(Module1::RecordCount));
        const Module1::BeaconRecord& record = Module1::Records(position);
        const QLineEdit* const readouts[] = {ui->Text1, ui->Text2, ui->Text3};
        for (const QuantityDescriptor& quantity : Quantities) {
            QCOMPARE(readouts[quantity.quantity - 1]->text(),
                     quantity.ValueText(record.Value(quantity.quantity)));
        }
    }

    // The window still answers: an option click plots that quantity (with frames to plot).
    void VerifyAnswers() {
        QTest::mouseClick(ui->Option3, Qt::LeftButton);
        QVERIFY(ui->Option3->isChecked());
        if (Module1::RecordCount > 0)
            QCOMPARE(ui->Frame1->title(), ui->Option3->text());
        QTest::mouseClick(ui->Option1, Qt::LeftButton);
        QVERIFY(ui->Option1->isChecked());
    }

  private slots:
    void init() {
        QLocale::setDefault(QLocale::c());
        form = std::make_unique<Form1>();
        ui.emplace(*form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Every slot holds a value no hostile text stores (RSSI 1000), so a stray write shows.
        for (int slot = 1; slot <= Module1::RecordSlots; ++slot)
            Module1::Records(slot).Value(Module1::QuantityRssi) = 1000 + slot;
    }

    void cleanup() {
        ui.reset();
        form.reset();
    }

    void survives_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("huge paste") << Kind::Huge;
        QTest::newRow("one long line") << Kind::LongLine;
        QTest::newRow("NUL characters") << Kind::Nul;
        QTest::newRow("lone surrogates") << Kind::Surrogates;
        QTest::newRow("control characters") << Kind::Controls;
        QTest::newRow("100 000 frames") << Kind::ManyFrames;
        QTest::newRow("random bytes") << Kind::Binary;
    }

    // Paste, type at the end, move the selector, clear, paste again: each step decodes or
    // shows from a store in bounds, and the window answers after it.
    void survives() {
        QFETCH(Kind, kind);
        const Paste paste = Make(kind);

        Store before = Snapshot();
        PasteInto(paste);
        VerifyDecoded(paste.frames, before);
        VerifyAnswers();

        // A letter after the last character: the text ends with a line break except for the
        // long line, whose frame head is far before it, so no frame changes.
        before = Snapshot();
        QTest::keyClick(ui->Text8, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(ui->Text8, Qt::Key_X);
        VerifyDecoded(paste.frames, before);

        QTest::keyClick(ui->HScroll1, Qt::Key_End);
        QCOMPARE(ui->HScroll1->value(), ui->HScroll1->maximum());
        VerifyBrowser();
        QTest::keyClick(ui->HScroll1, Qt::Key_Left);
        VerifyBrowser();
        VerifyAnswers();

        before = Snapshot();
        QTest::mouseClick(ui->Command1, Qt::LeftButton);
        QVERIFY(ui->Text8->document()->isEmpty());
        VerifyDecoded(0, before);
        QTest::keyClick(ui->HScroll1, Qt::Key_Right);
        VerifyBrowser();

        // Back to beacon text: the store takes it as if nothing had happened.
        before = Snapshot();
        PasteInto({Mixed(3, u"CQ", u""), {}, 3});
        VerifyDecoded(3, before);
        VerifyAnswers();
    }
};

QTEST_MAIN(HostileInputTest)
#include "HostileInputTest.moc"

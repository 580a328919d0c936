// SPDX-License-Identifier: GPL-3.0-or-later
//
// The paste box's frame index: after each edit of a table of edit sequences, the store it keeps
// equals what a full decode of the whole text makes of the store as it stood before the edit,
// also where a block holds more frames than the store has free slots and where the edit lies
// after the last stored frame; and what each edit changed, as the window is told.
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

#include "BeaconDecoder.h"
#include "FieldReadings.h"
#include "RecordStore.h"
#include "TestSupport.h"
#include "Utf16View.h"
#include "index/FrameIndex.h"

namespace {

// `n` frame lines, numbered from `first`, joined by `separator`.
QString Frames(int first, int n, QChar separator) {
    QString text;
    for (int i = first; i < first + n; ++i)
        text += QStringLiteral("S1 %1 7F B4").arg(i % 256, 2, 16, QChar(u'0')) + separator;
    return text;
}

using Edit = std::function<void(QTextDocument&)>;

void InsertAt(QTextDocument& document, int position, const QString& text) {
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.insertText(text);
}

struct Store {
    TestSupport::StoreValues values = TestSupport::Snapshot();
    Module1::ReadingTable readings = Module1::FieldReadings;
    Module1::SlotTable<Module1::LinePlace> lines = Module1::FrameLines;
    std::int16_t count = Module1::RecordCount;
    std::int64_t found = Module1::FramesFound;
    std::u16string current = Module1::CurrentLine;
};

}  // namespace

class FrameIndexTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { TestSupport::ResetStore(); }

    void StoreEqualsFullDecode_data() {
        QTest::addColumn<QList<Edit>>("edits");
        const QChar lf(u'\n');
        const QChar lineSeparator(0x2028);
        QTest::newRow("frames typed, joined and split") << QList<Edit>{
            [](QTextDocument& d) { InsertAt(d, 0, QStringLiteral("S1 8A 7F B4\nS1 01 02 03")); },
            [](QTextDocument& d) { InsertAt(d, 0, QStringLiteral("X")); },
            [](QTextDocument& d) {
                QTextCursor c(&d);
                c.setPosition(12);
                c.deleteChar();  // the two lines joined
            },
            [](QTextDocument& d) { InsertAt(d, 12, QStringLiteral("\r\n")); },
            [](QTextDocument& d) { d.undo(); },
            [](QTextDocument& d) { d.redo(); },
        };
        QTest::newRow("a block of frames past the free slots") << QList<Edit>{
            [lf](QTextDocument& d) { InsertAt(d, 0, Frames(1, 95, lf)); },
            [lineSeparator](QTextDocument& d) {
                InsertAt(d, 12 * 90, Frames(200, 30, lineSeparator));
            },
            [](QTextDocument& d) { InsertAt(d, d.characterCount() - 1, QStringLiteral("X")); },
            [](QTextDocument& d) { d.undo(); },
            [](QTextDocument& d) { d.undo(); },
        };
        QTest::newRow("edits before, at and after the last stored frame") << QList<Edit>{
            [lf](QTextDocument& d) { d.setPlainText(Frames(1, 130, lf)); },
            [](QTextDocument& d) { InsertAt(d, d.characterCount() - 1, QStringLiteral("\nS1")); },
            [](QTextDocument& d) { InsertAt(d, 12 * 99, QStringLiteral("X")); },
            [](QTextDocument& d) { InsertAt(d, 12 * 5, QStringLiteral("ZZ")); },
            [](QTextDocument& d) { d.undo(); },
            [](QTextDocument& d) {
                QTextCursor all(&d);
                all.select(QTextCursor::Document);
                all.removeSelectedText();
            },
            [](QTextDocument& d) { d.undo(); },
        };
    }

    void StoreEqualsFullDecode() {
        QFETCH(QList<Edit>, edits);
        QPlainTextEdit box;  // the document with the layout the paste box gives it
        QTextDocument& document = *box.document();
        FrameIndex& index = FrameIndex::Of(document);
        for (qsizetype step = 0; step < edits.size(); ++step) {
            const Store before;
            edits[step](document);
            index.Decode();
            const Store incremental;
            // The same store from a full decode of the whole text.
            TestSupport::ResetStore();
            for (int slot = 1; slot <= Module1::RecordSlots; ++slot) {
                for (int q = 1; q <= Module1::QuantityCount; ++q)
                    Module1::Records(slot).Value(q) = before.values[slot - 1][q - 1];
            }
            Module1::FieldReadings = before.readings;
            Module1::FrameLines = before.lines;
            Module1::RecordCount = before.count;
            Module1::FramesFound = before.found;
            Module1::CurrentLine = before.current;
            Module1::DecodeDisplayedText(Utf16View(document.toRawText()));
            const Store full;
            QVERIFY2(TestSupport::SameBits(incremental.values, full.values),
                     qPrintable(QStringLiteral("values after edit %1").arg(step)));
            QVERIFY(incremental.readings == full.readings);
            QVERIFY(incremental.lines == full.lines);
            QCOMPARE(incremental.count, full.count);
            QCOMPARE(incremental.found, full.found);
            QVERIFY(incremental.current == full.current);
        }
    }

    // An edit after the block of the last stored frame changes the count of frames found alone;
    // an edit that changes no frame changes nothing.
    void ChangesAsTheWindowIsTold() {
        QPlainTextEdit box;
        box.setPlainText(Frames(1, 120, QChar(u'\n')));
        FrameIndex& index = FrameIndex::Of(*box.document());
        index.Decode();
        InsertAt(*box.document(), box.document()->characterCount() - 1, QStringLiteral("\nS1"));
        FrameIndex::Changes changes = index.Decode();
        QVERIFY(!changes.store);
        QVERIFY(changes.framesFound);
        QCOMPARE(Module1::FramesFound, 121);
        InsertAt(*box.document(), 0, QStringLiteral("CQ CQ\n"));
        changes = index.Decode();
        QVERIFY(!changes.store);
        QVERIFY(!changes.framesFound);
        InsertAt(*box.document(), 0, QStringLiteral("X"));  // the first frame stays one: "XCQ CQ"
        QVERIFY(!index.Decode().store);
        InsertAt(*box.document(), 7, QStringLiteral("X"));  // it no longer is: all slots move
        changes = index.Decode();
        QVERIFY(changes.store);
        QVERIFY(changes.framesFound);
        QCOMPARE(Module1::Records(1).Value(Module1::QuantityRssi), 2.0);
    }
};

QTEST_MAIN(FrameIndexTest)
#include "FrameIndexTest.moc"

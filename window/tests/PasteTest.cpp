// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pasting into the paste box whatever the clipboard holds: nothing, an empty text, HTML alone,
// an image alone, or text with characters the box's document keeps for itself. The text, its
// undo history and the store stay as they were wherever there is nothing to insert. (Under X
// the clipboard can have no owner at all; the check of the real program on a display covers
// that, which the offscreen platform's own clipboard cannot show.)
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "Form1.h"
#include "Form1Controls.h"
#include "RecordStore.h"
#include "TestSupport.h"

namespace {

const QString Typed = QStringLiteral("KORVANTEL S1 8A 7F B4\n");

QMimeData* Data(const char* kind) {
    auto* data = new QMimeData;
    const QByteArray what(kind);
    if (what == "empty text")
        data->setText(QString());
    else if (what == "html")
        data->setHtml(QStringLiteral("<p>KORVANTEL <b>S1</b> 01 02 03</p>"));
    else if (what == "image") {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
    } else if (what == "text")
        data->setText(QStringLiteral("KORVANTEL S1 01 02 03"));
    else if (what == "reserved")
        data->setText(QStringLiteral("A") + QChar(0xFDD0) + QStringLiteral("B") + QChar(0xFDD1));
    return data;  // "nothing": no format at all
}

// Pastes the way the operator does.
void Paste(PasteBox& box, const QByteArray& how) {
    if (how == "Ctrl+V")
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    else if (how == "Shift+Insert")
        QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
    else
        box.paste();  // the context menu's Paste
}

}  // namespace

class PasteTest : public QObject {
    Q_OBJECT

    struct Window {
        Form1 form;
        Form1Controls c{form};
        Window() {
            form.show();
            c.Text8->setFocus();
            QTest::keyClicks(c.Text8, Typed.chopped(1));
            QTest::keyClick(c.Text8, Qt::Key_Return);
        }
    };

  private slots:
    void init() { TestSupport::ResetStore(); }

    void nothingToInsertChangesNothing_data() {
        QTest::addColumn<QByteArray>("clipboard");
        QTest::addColumn<QByteArray>("how");
        for (const char* clipboard : {"cleared", "nothing", "empty text", "image"}) {
            for (const char* how : {"Ctrl+V", "Shift+Insert", "menu"})
                QTest::addRow("%s, %s", clipboard, how) << QByteArray(clipboard) << QByteArray(how);
        }
    }

    void nothingToInsertChangesNothing() {
        QFETCH(QByteArray, clipboard);
        QFETCH(QByteArray, how);
        Window window;
        QCOMPARE(int(Module1::RecordCount), 1);
        const auto store = TestSupport::Snapshot();
        if (clipboard == "cleared")
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setMimeData(Data(clipboard.constData()));
        QSignalSpy changes(window.c.Text8, &QPlainTextEdit::textChanged);

        Paste(*window.c.Text8, how);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(window.c.Text8->toPlainText(), Typed);
        QCOMPARE(int(Module1::RecordCount), 1);
        QVERIFY(TestSupport::SameBits(TestSupport::Snapshot(), store));
        // The undo history is the typing's: one undo takes back the last key, not a paste.
        window.c.Text8->undo();
        QCOMPARE(window.c.Text8->toPlainText(), Typed.chopped(1));
    }

    void textIsInsertedAsText_data() {
        QTest::addColumn<QByteArray>("clipboard");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("plain text")
            << QByteArray("text") << QStringLiteral("KORVANTEL S1 01 02 03");
        QTest::newRow("HTML alone")
            << QByteArray("html") << QStringLiteral("KORVANTEL S1 01 02 03");
        // Kept as visible stand-ins, never as line breaks.
        QTest::newRow("reserved characters")
            << QByteArray("reserved") << QStringLiteral("A\uFFFDB\uFFFD");
    }

    void textIsInsertedAsText() {
        QFETCH(QByteArray, clipboard);
        QFETCH(QString, inserted);
        Window window;
        QGuiApplication::clipboard()->setMimeData(Data(clipboard.constData()));
        QSignalSpy changes(window.c.Text8, &QPlainTextEdit::textChanged);

        Paste(*window.c.Text8, "Ctrl+V");
        QCOMPARE(window.c.Text8->toPlainText(), Typed + inserted);
        QCOMPARE(window.c.Text8->document()->blockCount(), 2);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(int(Module1::RecordCount), inserted.startsWith(u"KORVANTEL") ? 2 : 1);
        window.c.Text8->undo();  // one step takes the paste back
        QCOMPARE(window.c.Text8->toPlainText(), Typed);
    }
};

QTEST_MAIN(PasteTest)
#include "PasteTest.moc"

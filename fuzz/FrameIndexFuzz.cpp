// SPDX-License-Identifier: GPL-3.0-or-later
//
// The paste box's frame index against a full decode: the input is a sequence of edits of a text
// document (inserts and deletes anywhere, pastes of many frames, the four kinds of line break and
// the line separator, lines joined and split, the whole text replaced or cleared, several edits
// as one, undo and redo). After each edit the index brings the store up to date from the blocks
// the edit touched; the store must then equal, bit for bit, what a full decode of the document's
// whole text makes of the store as it stood before the edit: the values and readings of every
// slot (also those above the count), the line places, RecordCount, FramesFound and the last line.
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BeaconDecoder.h"
#include "FieldReadings.h"
#include "RecordStore.h"
#include "TestSupport.h"
#include "Utf16View.h"
#include "index/FrameIndex.h"

namespace {

// The edits so far, for the report of a failure.
std::string Trace;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "index and full decode differ: %s\nafter edits: %s\n", what,
                     Trace.c_str());
        std::abort();
    }
}

// Everything a decode writes.
struct Store {
    TestSupport::StoreValues values;
    Module1::ReadingTable readings;
    Module1::SlotTable<Module1::LinePlace> lines;
    std::int16_t count;
    std::int64_t found;
    std::u16string current;

    static Store Now() {
        return {TestSupport::Snapshot(), Module1::FieldReadings, Module1::FrameLines,
                Module1::RecordCount,    Module1::FramesFound,   Module1::CurrentLine};
    }
    void Restore() const {
        for (int slot = 1; slot <= Module1::RecordSlots; ++slot) {
            for (int q = 1; q <= Module1::QuantityCount; ++q)
                Module1::Records(slot).Value(q) = values[slot - 1][q - 1];
        }
        Module1::FieldReadings = readings;
        Module1::FrameLines = lines;
        Module1::RecordCount = count;
        Module1::FramesFound = found;
        Module1::CurrentLine = current;
    }
};

void Compare(const Store& index, const Store& full) {
    Check(TestSupport::SameBits(index.values, full.values), "values");
    Check(index.readings == full.readings, "field readings");
    Check(index.lines == full.lines, "line places");
    Check(index.count == full.count, "RecordCount");
    Check(index.found == full.found, "FramesFound");
    Check(index.current == full.current, "last line");
}

// Pieces of text the edits insert.
const char16_t* const Pieces[] = {
    u"S1 8A 7F B4", u"KORVANTEL ", u"\r\n", u"\n", u"\r", u"\u2028", u"\u2029", u"X",
    u" ",           u"s1",         u"ZZ",   u"7",  u"S",  u"1",      u"KORV",   u"ANTEL",
};

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Next() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    bool Empty() const { return size == 0; }
};

QString Piece(Input& in) {
    return QString::fromStdU16String(Pieces[in.Next() % std::size(Pieces)]);
}

// `n` frame lines, some garbled, joined by the break kind chosen.
QString Frames(int n, int kind) {
    static const char* const breaks[] = {"\r\n", "\n", "\u2029", "\u2028"};
    QString text;
    for (int i = 0; i < n; ++i) {
        text +=
            i % 7 == 3 ? QStringLiteral("XKORVANTEL S1 %1 7F B4") : QStringLiteral("S1 %1 7F B4");
        text = text.arg(i % 256, 2, 16, QLatin1Char('0'));
        text += QString::fromUtf8(breaks[kind % 4]);
    }
    return text;
}

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "FrameIndexFuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    App();
    TestSupport::ResetStore();
    Trace.clear();
    QTextDocument document;
    document.documentLayout();  // the document announces its changes only with a layout
    FrameIndex& index = FrameIndex::Of(document);
    Input in{data, size};
    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        const Store before = Store::Now();
        const int length = document.characterCount() - 1;
        Trace += std::to_string(in.data[0] % 10) + " on " + std::to_string(length) + ", ";
        QTextCursor cursor(&document);
        const auto at = [&](std::uint8_t byte) {
            return length == 0 ? 0 : byte * 257 % (length + 1);
        };
        switch (in.Next() % 10) {
            case 0:
            case 1:  // type a piece
                cursor.setPosition(at(in.Next()));
                cursor.insertText(Piece(in));
                break;
            case 2: {  // delete a stretch, which may join lines
                cursor.setPosition(at(in.Next()));
                cursor.setPosition(std::min(length, cursor.position() + in.Next() % 24),
                                   QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                break;
            }
            case 3: {  // paste many frames, also past the store's last slot
                cursor.setPosition(at(in.Next()));
                const int n = in.Next();
                cursor.insertText(Frames(n % 160, in.Next()));
                break;
            }
            case 4:
                document.undo();
                break;
            case 5:
                document.redo();
                break;
            case 6: {  // several edits as one
                cursor.beginEditBlock();
                for (int k = in.Next() % 4; k >= 0; --k) {
                    const int now = document.characterCount() - 1;
                    cursor.setPosition(now == 0 ? 0 : in.Next() % (now + 1));
                    if (in.Next() % 2)
                        cursor.insertText(Piece(in));
                    else
                        cursor.deleteChar();
                }
                cursor.endEditBlock();
                break;
            }
            case 7:  // clear, as CLS does
                cursor.select(QTextCursor::Document);
                cursor.removeSelectedText();
                break;
            case 8:  // replace a stretch with a piece
                cursor.setPosition(at(in.Next()));
                cursor.setPosition(std::min(length, cursor.position() + in.Next() % 40),
                                   QTextCursor::KeepAnchor);
                cursor.insertText(Piece(in));
                break;
            default:  // the whole text anew
                document.setPlainText(Frames(in.Next() % 120, in.Next()) + Piece(in));
                break;
        }
        index.Decode();
        const Store incremental = Store::Now();
        before.Restore();
        const QString raw = document.toRawText();
        Module1::DecodeDisplayedText(Utf16View(raw));
        Compare(incremental, Store::Now());
        Check(index.Frames() == Module1::FramesFound, "frame count of the index");
    }
    return 0;
}

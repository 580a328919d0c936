// SPDX-License-Identifier: GPL-3.0-or-later
//
// Frame groups of a line (spaced, touching, missing and garbled fields, near misses, several
// groups in one line) against what the paste box shows and does with them: the dotted marks of
// near misses, their tooltip, and the two repairs' edits.
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

#include "FrameGroups.h"
#include "actions/RepairActions.h"
#include "marks/FrameToolTip.h"
#include "marks/PasteBoxMarks.h"
#include "marks/ShownMarks.h"

namespace {

// QChar and char16_t are both 16 bits wide, so the view can be read in place. QString copies the
// characters, and the explicit length means no terminating zero is needed.
QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// The groups of a line as text: "start-tag-end" each, "*" after the line's frame, "?" after a
// garbled tag.
QString GroupsOf(const QString& line) {
    // A line without groups gives an empty string. "S1 8A KORVANTEL S1 6E 82 AA" gives "0-0-5*
    // 6-16-27": the second group starts at its word, at 6, while its tag stands at 16.
    QStringList out;
    for (const FrameGroups::Group& group : FrameGroups::Of(line.toStdU16String())) {
        out << QStringLiteral("%1-%2-%3%4")
                   .arg(group.start)
                   .arg(group.tag)
                   .arg(group.end)
                   .arg(group.BeginsLine()                            ? QStringLiteral("*")
                        : group.kind == FrameGroups::Kind::GarbledTag ? QStringLiteral("?")
                                                                      : QString());
    }
    return out.join(u' ');
}

}  // namespace

// One table drives most of this: each row's line goes through the group reader and then through a
// real text box, so what is parsed, marked, explained and repaired has to agree.
class FrameGroupsTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before lines() and calls lines() once per row. The values are streamed in
    // column order, and the column names must match the QFETCH names there.
    void lines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("groups");     // GroupsOf
        QTest::addColumn<QString>("quoted");     // the tooltip's quote of the first near miss
        QTest::addColumn<QString>("onLines");    // after "Put each frame on its own line"
        QTest::addColumn<QString>("unGarbled");  // after "Remove the garbled start"; "" disabled

        // clang-format off
        QTest::newRow("spaced frame") << "KORVANTEL S1 8A 7F B4" << "0-10-21*" << "" << "" << "";
        QTest::newRow("touching") << "S18A7FB4" << "0-0-8*" << "" << "" << "";
        // A space inside the tag still leaves it a tag: the group runs over the whole line, 0 to
        // 12.
        QTest::newRow("spaced tag") << "S 1 8A 7F B4" << "0-0-12*" << "" << "" << "";
        QTest::newRow("lower case") << "s1 8a" << "0-0-5*" << "" << "" << "";
        QTest::newRow("tag alone") << "S1" << "0-0-2*" << "" << "" << "";
        QTest::newRow("no tag") << "S2 8A 7F B4" << "" << "" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "" << "";
        // The unreadable word is no part of the group, so start and tag are both 10. The line
        // break goes directly before the tag, which leaves the space at the end of the first line.
        QTest::newRow("garbled word") << "XORVANTEL S1 67 79 A9" << "10-10-21" << "XORVANTEL"
            << "XORVANTEL \nS1 67 79 A9" << "S1 67 79 A9";
        QTest::newRow("long garble") << "MEN NNT R VANTEL S1 8A 7E AE" << "17-17-28"
            << "MEN NNT R\u2026" << "MEN NNT R VANTEL \nS1 8A 7E AE" << "S1 8A 7E AE";
        QTest::newRow("unknown signs") << "<_____.>RVANTEL S1 8B 9C AA" << "16-16-27"
            << "<_____.>RV\u2026" << "<_____.>RVANTEL \nS1 8B 9C AA" << "S1 8B 9C AA";
        QTest::newRow("split word") << "KORV ANTEL S1 8A 7F B4" << "11-11-22" << "KORV ANTEL"
            << "KORV ANTEL \nS1 8A 7F B4" << "S1 8A 7F B4";
        // Cutting the inner KORVANTEL out would leave another KORVANTEL before the tag. The line
        // must still be read as a near miss, not as a frame.
        QTest::newRow("word joined by removal") << "KORVKORVANTELANTEL S1 8A" << "19-19-24"
            << "KORVKORVAN\u2026" << "KORVKORVANTELANTEL \nS1 8A" << "S1 8A";
        QTest::newRow("one character before") << "XS1 8A 7F B4" << "1-1-12" << "X"
            << "X\nS1 8A 7F B4" << "S1 8A 7F B4";
        QTest::newRow("short at the end") << "XX S1 8" << "3-3-7" << "XX" << "XX \nS1 8" << "S1 8";
        // The line begins with its own frame, so there is no garbled start to remove, only a break
        // to insert. The quote has 21 characters and is shown whole under the limit of 24 used for
        // such lines.
        QTest::newRow("two groups") << "KORVANTEL S1 67 79 A9 KORVANTEL S1 6E 82 AA"
            << "0-10-21* 22-32-43" << "KORVANTEL S1 67 79 A9"
            << "KORVANTEL S1 67 79 A9 \nKORVANTEL S1 6E 82 AA" << "";
        QTest::newRow("garble, then two") << "XORVANTEL S1 67 79 A9 KORVANTEL S1 6E 82 AA"
            << "10-10-21 22-32-43" << "XORVANTEL"
            << "XORVANTEL \nS1 67 79 A9 \nKORVANTEL S1 6E 82 AA"
            << "S1 67 79 A9 KORVANTEL S1 6E 82 AA";
        QTest::newRow("touching groups") << "S18A7FB4KORVANTELS1112233"
            << "0-0-8* 8-17-25" << "S18A7FB4" << "S18A7FB4\nKORVANTELS1112233" << "";
        QTest::newRow("missing fields") << "S1 8A KORVANTEL S1 6E 82 AA" << "0-0-5* 6-16-27"
            << "S1 8A" << "S1 8A \nKORVANTEL S1 6E 82 AA" << "";
        // The second S1 stands where a field could follow. It ends the first frame after one
        // field, at 5, and opens a group of its own at 6.
        QTest::newRow("tag in the fields") << "S1 8A S1 B4 C5 D6" << "0-0-5* 6-6-17" << "S1 8A"
            << "S1 8A \nS1 B4 C5 D6" << "";
        // With a true S1 tag an unreadable field still counts: 8S stays inside the one group,
        // which ends at 11.
        QTest::newRow("garbled field") << "S1 8S 7F B4" << "0-0-11*" << "" << "" << "";
        // The first group ends at 11, after its third field, but the quote runs up to the next tag
        // and so includes the 12.
        QTest::newRow("past the fields") << "S1 8A 7F B4 12 S1 33" << "0-0-11* 15-15-20"
            << "S1 8A 7F B4 12" << "S1 8A 7F B4 12 \nS1 33" << "";
        // A frame's shape whose tag reads as something else: marked and explained, never
        // repaired (the quote is the tag as it reads).
        QTest::newRow("garbled tag") << "D1 6B 9D A8" << "0-0-11?" << "D1" << "" << "";
        QTest::newRow("garbled tag after chatter") << "CQ O0 97 78 B5" << "3-3-14?" << "O0" << ""
                                                   << "";
        // The misread tag may touch the first pair: ".>" at 8 and 9 is directly followed by 74.
        QTest::newRow("tag of unknown signs") << "<____....>74 91 B8" << "8-8-18?" << ".>" << ""
                                              << "";
        // A garbled tag's group starts at the tag itself, at 10, not at the word before it as with
        // a true S1.
        QTest::newRow("garbled tag after the word") << "KORVANTEL D1 6B 9D A8 " << "10-10-21?"
                                                    << "D1" << "" << "";
        // Without a true tag the shape has to be exact. Touching pairs, accepted in "S18A7FB4",
        // make no group here, nor does a non-hex pair in the next row.
        QTest::newRow("pairs run together") << "D1 6B9D A8" << "" << "" << "" << "";
        QTest::newRow("no hex pair") << "D1 6B 9D AZ" << "" << "" << "" << "";
        // clang-format on
    }

    void lines() {
        QFETCH(QString, line);
        QFETCH(QString, groups);
        QFETCH(QString, quoted);
        QFETCH(QString, onLines);
        QFETCH(QString, unGarbled);
        const std::u16string text = line.toStdU16String();
        QCOMPARE(GroupsOf(line), groups);

        // Filled in by FirstNearMiss, and read below only when that returned true.
        FrameGroups::Group nearMiss;
        const bool hasNearMiss = FrameGroups::FirstNearMiss(text, nearMiss);
        QCOMPARE(hasNearMiss, !quoted.isEmpty());
        // A frame line's near miss quotes the frame before it, at greater length.
        const std::size_t longest = groups.contains(u'*') ? 24 : 12;
        if (hasNearMiss && nearMiss.kind == FrameGroups::Kind::GarbledTag)
            QCOMPARE(Q({nearMiss.tagRead.data(), 2}), quoted);
        else if (hasNearMiss)
            QCOMPARE(Q(FrameGroups::QuotedStart(text, nearMiss, longest)), quoted);

        // The box: marks and tooltip on the near miss, and the two repairs.
        QPlainTextEdit box;
        box.resize(600, 200);
        new PasteBoxMarks(&box);
        box.setPlainText(line);
        box.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Only dotted underlines are collected, so marks of another style in the box don't disturb
        // the comparison.
        QStringList dotted;
        for (const QTextEdit::ExtraSelection& selection : ShownMarks(box)) {
            if (selection.format.underlineStyle() == QTextCharFormat::DotLine)
                dotted << selection.cursor.selectedText();
        }
        // The underline runs from the tag to the group's end and leaves out a word before the tag:
        // for "two groups" it is "S1 6E 82 AA". The lists are compared in order, so an extra,
        // missing or swapped mark fails.
        QStringList expectedDotted;
        for (const FrameGroups::Group& group : FrameGroups::Of(text)) {
            if (!group.BeginsLine())
                expectedDotted << line.mid(static_cast<int>(group.tag),
                                           static_cast<int>(group.end - group.tag));
        }
        QCOMPARE(dotted, expectedDotted);
        if (hasNearMiss) {
            // The box holds a single line, so an offset in the line is also a document position.
            // One past the tag's start lies inside its two characters.
            const QString tip =
                FrameToolTip::TextAt(*box.document(), static_cast<int>(nearMiss.tag) + 1);
            QVERIFY2(tip.startsWith(QStringLiteral("not counted: ")), qPrintable(tip));
            QVERIFY2(tip.contains(u'"' + quoted + u'"'), qPrintable(tip));
            if (nearMiss.kind == FrameGroups::Kind::GarbledTag) {
                // Compared whole, so nothing may follow the explanation, such as a hint at a
                // repair.
                QCOMPARE(tip, QStringLiteral("not counted: the tag reads \"%1\", a frame starts "
                                             "with S1")
                                  .arg(quoted));
            }
        }

        // The end of the range is the document's character count, which includes the closing
        // paragraph separator.
        const bool canPut =
            !RepairActions::FrameBreaks(*box.document(), 0, line.size() + 1, true).empty();
        QCOMPARE(canPut, !onLines.isEmpty());
        // Called even when there is nothing to break, and with no selection set: such a line has
        // to come out unchanged.
        RepairActions::PutFramesOnLines(box);
        QCOMPARE(box.toPlainText(), onLines.isEmpty() ? line : onLines);

        // The first repair may have split the line, so the second starts from the original text
        // again.
        box.setPlainText(line);
        // The cursor's selection is the text to be removed, including the space before the tag
        // ("XORVANTEL "). Without a garbled start it selects nothing, and removing it must change
        // nothing.
        const QTextCursor garbled = RepairActions::GarbledStart(*box.document(), 0);
        QCOMPARE(garbled.hasSelection(), !unGarbled.isEmpty());
        RepairActions::RemoveGarbledStart(garbled);
        QCOMPARE(box.toPlainText(), unGarbled.isEmpty() ? line : unGarbled);
    }

    // Near misses are explained on the group; a frame line's own frame keeps its tooltip.
    void toolTipsOfAFrameLineWithMore() {
        QTextDocument document(QStringLiteral("KORVANTEL S1 67 79 A9 KORVANTEL S1 6E 82 AA"));
        QVERIFY(FrameToolTip::TextAt(document, 12).startsWith(QStringLiteral("#1: ")));
        // Position 33 is inside the second tag, at 32. Only the tooltip's first line is compared.
        QCOMPARE(FrameToolTip::TextAt(document, 33).section(u'\n', 0, 0),
                 QStringLiteral("not counted: a line holds one frame, the one it starts with; "
                                "this group comes after \"KORVANTEL S1 67 79 A9\""));
        QTextDocument garbled(QStringLiteral("<_____.>RVANTEL S1 8B 9C AA"));
        // Anywhere on a line that is no frame.
        QCOMPARE(FrameToolTip::TextAt(garbled, 2).section(u'\n', 0, 0),
                 QStringLiteral("not counted: a frame line starts with S1; this one starts with "
                                "\"<_____.>RV\u2026\""));
    }

    // The dotted underline is readable on the box's light grey, and differs from a frame's marks.
    void nearMissColourIsReadable() {
        // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted
        // by how bright it appears, from 0 for black to 1 for white.
        const auto luminance = [](const QColor& colour) {
            const auto channel = [](double c) {
                c /= 255.0;
                return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
                   0.0722 * channel(colour.blue());
        };
        const double grey = luminance(QColor(240, 240, 240));
        const double mark = luminance(PasteBoxMarks::NearMissColour());
        // 4.5 is the WCAG contrast minimum for normal text. The grey's luminance is about 0.871,
        // so the mark's may be at most about 0.155. A colour lighter than the grey gives a ratio
        // below 1 and fails too.
        QVERIFY((grey + 0.05) / (mark + 0.05) >= 4.5);
        QVERIFY(PasteBoxMarks::NearMissColour() != PasteBoxMarks::FrameColour());
        QVERIFY(PasteBoxMarks::NearMissColour() != PasteBoxMarks::SuspectColour());
    }
};

// Supplies main() and the application object the widgets in lines() need. The .moc file is
// included because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(FrameGroupsTest)
#include "FrameGroupsTest.moc"

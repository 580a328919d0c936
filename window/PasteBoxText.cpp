// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteBoxText.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

namespace PasteBoxText {

namespace {

constexpr char16_t ParagraphSeparator = u'\u2029';
constexpr char16_t LineSeparator = u'\u2028';

constexpr bool IsBreak(char16_t c) {
    return c == ParagraphSeparator || c == LineSeparator;
}

}  // namespace

QString CrLfText(QStringView rawText) {
    const char16_t* const begin = rawText.utf16();
    const char16_t* const end = begin + rawText.size();
    // A break grows from one unit to two, so the text gets longer by the number of breaks: "a",
    // U+2029, "b" has 3 units and 1 break, which makes 4.
    const auto breaks = std::count_if(begin, end, IsBreak);

    // One allocation of the exact size, then one pass that writes every character once.
    QString text(rawText.size() + breaks, Qt::Uninitialized);
    // The buffer starts uninitialized and the loop has no bounds check: it fits only because
    // counting and writing both ask IsBreak.
    QChar* out = text.data();
    for (const char16_t* p = begin; p != end; ++p) {
        if (IsBreak(*p)) {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = *p;
        }
    }
    return text;
}

// Goes by the raw text, since toPlainText would turn NBSP into a plain space.
QString Of(const QPlainTextEdit& box) {
    return CrLfText(box.document()->toRawText());
}

}  // namespace PasteBoxText

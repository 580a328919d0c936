// SPDX-License-Identifier: GPL-3.0-or-later
//
// The paste box's text as the decoder reads it: every line break the box shows is CR LF.
#pragma once

#include <QString>
#include <QStringView>

class QPlainTextEdit;

namespace PasteBoxText {

// Turns a document's raw text into decoder text: each block break (U+2029, the break a pasted
// or typed CR LF, lone CR or lone LF becomes) and each line break inside a block (U+2028,
// Shift+Return) becomes CR LF. Every other character stays as it is, NBSP included.
QString CrLfText(QStringView rawText);

// The whole text of a paste box, with CR LF line breaks.
QString Of(const QPlainTextEdit& box);

}  // namespace PasteBoxText

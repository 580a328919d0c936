// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

namespace NumberText {

namespace {

constexpr int SignificantDigits = 15;

// Written in the C locale (ASCII digits, "-", no group separators), then given the user's
// decimal separator.
QString WithDecimalSeparator(QString text, const QLocale& locale) {
    const QString separator = locale.decimalPoint();
    if (separator != QStringLiteral("."))
        text.replace(u'.', separator);
    return text;
}

}  // namespace

QString General(double value, const QLocale& locale) {
    return WithDecimalSeparator(QLocale::c().toString(value, 'g', SignificantDigits), locale);
}

QString FixedTwo(double value, const QLocale& locale) {
    return WithDecimalSeparator(QLocale::c().toString(value, 'f', 2), locale);
}

double Read(const QString& text, const QLocale& locale) {
    QString cText = text;
    const QString separator = locale.decimalPoint();
    if (separator != QStringLiteral("."))
        cText.replace(separator, QStringLiteral("."));
    bool ok = false;
    const double value = QLocale::c().toDouble(cText, &ok);
    return ok ? value : 0.0;
}

}  // namespace NumberText

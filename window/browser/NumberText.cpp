// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/NumberText.h"

#include <charconv>
#include <system_error>

namespace NumberText {

namespace {

constexpr int SignificantDigits = 15;

// Written as the C library writes it (ASCII digits, "-", no group separators, an exponent only
// where %g would use one), then given the user's decimal separator.
template <typename... Format>
QString Written(double value, const QLocale& locale, Format... format) {
    char digits[64];
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, value, format...);
    QString text = QString::fromLatin1(digits, end.ptr - digits);
    const QString separator = locale.decimalPoint();
    if (separator != QStringLiteral("."))
        text.replace(u'.', separator);
    return text;
}

}  // namespace

QString General(double value, const QLocale& locale) {
    return Written(value, locale, std::chars_format::general, SignificantDigits);
}

QString FixedTwo(double value, const QLocale& locale) {
    return Written(value, locale, std::chars_format::fixed, 2);
}

double Read(const QString& text, const QLocale& locale) {
    QString cText = text;
    const QString separator = locale.decimalPoint();
    if (separator != QStringLiteral("."))
        cText.replace(separator, QStringLiteral("."));
    const QByteArray ascii = cText.toLatin1();
    const char* const end = ascii.constData() + ascii.size();
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(ascii.constData(), end, value);
    return read.ec == std::errc() && read.ptr == end ? value : 0.0;
}

}  // namespace NumberText

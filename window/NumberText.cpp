// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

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

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

// A whole unsigned decimal number as std::from_chars reads one: digits with at most one ".",
// at least one of them, then optionally "e" or "E", an optional sign and at least one digit.
bool IsDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    std::size_t digits = i;
    if (i < text.size() && text[i] == '.') {
        const std::size_t point = i++;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        digits += i - point - 1;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        if (i == exponentStart)
            return false;
    }
    return i == text.size();
}

// "nan" or "nan(" letters, digits and "_" ")", in any case.
bool IsNotANumber(std::string_view text) {
    if (EqualsIgnoringCase(text, "nan"))
        return true;
    if (text.size() < 5 || !EqualsIgnoringCase(text.substr(0, 4), "nan(") || text.back() != ')')
        return false;
    for (const char c : text.substr(4, text.size() - 5)) {
        if (!IsDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_')
            return false;
    }
    return true;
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
    // What std::from_chars reads in full (an optional "-", then a decimal number, "inf",
    // "infinity" or "nan"), read with Qt's correctly rounded conversion: libc++ has no
    // std::from_chars for double.
    const QByteArray ascii = cText.toLatin1();
    std::string_view unsignedText(ascii.constData(), static_cast<std::size_t>(ascii.size()));
    const bool negative = !unsignedText.empty() && unsignedText.front() == '-';
    if (negative)
        unsignedText.remove_prefix(1);
    const double sign = negative ? -1.0 : 1.0;
    if (EqualsIgnoringCase(unsignedText, "inf") || EqualsIgnoringCase(unsignedText, "infinity"))
        return std::copysign(std::numeric_limits<double>::infinity(), sign);
    if (IsNotANumber(unsignedText))
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    if (!IsDecimal(unsignedText))
        return 0.0;
    bool ok = false;
    const double value = ascii.toDouble(&ok);
    return ok ? value : 0.0;
}

}  // namespace NumberText

// SPDX-License-Identifier: GPL-3.0-or-later
//
// The number texts the window shows and hands to the chart. The decimal separator follows the
// user's locale (QLocale(), the system locale unless a default was set); everything else is
// fixed: the minus sign is always "-", there are no group separators and no exponents for any
// value the record store can hold.
#pragma once

#include <QLocale>
#include <QString>

namespace NumberText {

// General number text with up to 15 significant digits: 138, -39.2156862745097, 14.1176470588235.
QString General(double value, const QLocale& locale = QLocale());

// The "0.00" pattern: at least one digit before the separator and exactly two after it, rounded.
QString FixedTwo(double value, const QLocale& locale = QLocale());

// Reads back a text written by General or FixedTwo in the same locale; 0 where it cannot.
double Read(const QString& text, const QLocale& locale = QLocale());

}  // namespace NumberText

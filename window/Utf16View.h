// SPDX-License-Identifier: GPL-3.0-or-later
//
// Between Qt's text and the decoder's: a QString's characters as a view of its UTF-16 code
// units (no copy; good for as long as the string lives unchanged), and a view as a QString.
#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string_view>

inline std::u16string_view Utf16View(const QString& text) {
    return std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
}

inline QString FromUtf16View(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// SPDX-License-Identifier: GPL-3.0-or-later
//
// A QString's characters as the decoder reads text: a view of its UTF-16 code units, no copy.
// The view is good for as long as the string lives unchanged.
#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string_view>

inline std::u16string_view Utf16View(const QString& text) {
    return std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
}

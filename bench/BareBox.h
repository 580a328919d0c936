// SPDX-License-Identifier: GPL-3.0-or-later
//
// The floor of the window benchmarks: a plain QPlainTextEdit of the paste box's size and font
// that does nothing on a change, not yet shown.
#pragma once

#include <QFont>
#include <QPlainTextEdit>
#include <memory>

inline std::unique_ptr<QPlainTextEdit> BareBox() {
    auto bare = std::make_unique<QPlainTextEdit>();
    bare->resize(761, 121);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9);
    bare->setFont(courier);
    return bare;
}

// SPDX-License-Identifier: GPL-3.0-or-later
//
// An entry of a context menu, named so that tests and tools find it (findChild).
#pragma once

#include <QAction>
#include <QString>

inline QAction* MenuAction(const QString& text, const char* name, QObject* parent) {
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// SPDX-License-Identifier: GPL-3.0-or-later
//
// Starts the program: the main window, shown until File -> Exit or its close button.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "Form1.h"

namespace {

// What the window system said while the application was being set up; shown only if the set-up
// went on, since a missing display is told in one line of our own.
QStringList startMessages;

void DuringStart(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs("korvantel-decoder: no display to open the window on (is DISPLAY set?)\n",
                   stderr);
        std::_Exit(EXIT_FAILURE);
    }
    startMessages.append(message);
}

}  // namespace

int main(int argc, char* argv[]) {
    const QtMessageHandler standard = qInstallMessageHandler(DuringStart);
    QApplication application(argc, argv);
    qInstallMessageHandler(standard);
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(
        QStringLiteral("io.github.korvantel_decoder.KorvantelDecoder"));
    for (const QString& message : std::as_const(startMessages))
        qWarning("%s", qUtf8Printable(message));

    Form1 window;
    window.show();
    return application.exec();
}

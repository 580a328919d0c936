// SPDX-License-Identifier: GPL-3.0-or-later
//
// Starts the program: the main window, shown until File -> Exit or its close button, with the
// files named on the command line opened in it.
#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "Form1.h"
#include "LargeBlocks.h"

namespace {

// What Qt said while the application was being set up. Shown afterwards if the set-up went on;
// if it ended in a fatal message (no platform plugin, no display), shown with that message as
// the program's one line of complaint, since the fatal message alone rarely says why.
QStringList startMessages;

// One line: the messages as Qt formats them, their own line breaks and runs of blanks folded.
QString OneLine(const QStringList& messages) {
    QStringList parts;
    for (const QString& message : messages) {
        const QString folded = message.simplified();
        if (!folded.isEmpty())
            parts.append(folded);
    }
    return parts.join(QStringLiteral(" -- "));
}

void DuringStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    startMessages.append(qFormatLogMessage(type, context, message));
    if (type != QtFatalMsg)
        return;
    const QByteArray line = "korvantel-decoder: " + OneLine(startMessages).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// A desktop session has a session bus: named in DBUS_SESSION_BUS_ADDRESS, or the user's bus at
// $XDG_RUNTIME_DIR/bus, where D-Bus looks when the variable is unset. Without either, D-Bus would
// start a bus of its own through dbus-launch (where installed): a daemon that writes under the
// home folder and outlives the program. An address of a kind D-Bus does not know ("disabled:")
// makes it give up instead, and the program runs without a bus.
void StartNoSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace

int main(int argc, char* argv[]) {
    LargeBlocks::ReturnToTheSystemWhenFreed();
    StartNoSessionBus();
    const QtMessageHandler standard = qInstallMessageHandler(DuringStart);
    QApplication application(argc, argv);
    qInstallMessageHandler(standard);
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(
        QStringLiteral("io.github.korvantel_decoder.KorvantelDecoder"));
    for (const QString& message : std::as_const(startMessages))
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));

    Form1 window;
    window.show();
    // Files named on the command line ("Open with" from a file manager) are opened as File ->
    // Open opens them.
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        window.Open(arguments[i]);
    return application.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
//
// Start-up time, peak memory and idle CPU of the window, each beside a bare Qt baseline measured in
// the same run. Every measurement is a fresh process (this program started again with a role):
//
//   start:  from launch until the window is exposed; Form1 against a bare QWidget.
//   idle:   CPU time over 3 s after pasting 2 MB of beacon text as one line, the box focused
//           and its cursor blinking; Form1 against the bare box.
//   paste:  peak resident size after pasting a 10 MB beacon text and the event loop's turn;
//           Form1 against a bare QPlainTextEdit that does nothing on a change, and
//           that box with the paste box's marks, to show their share; and what the paste added
//           to the resident size before it, which leaves out what the window holds without text.
//           The window's process sets the allocator as the program does (LargeBlocks.h); the
//           bare box is shown without that setting (the floor) and with it.
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise. Prints medians and ratios:
//
//   startup_footprint [STARTS [PASTES]]     (defaults: 15 and 3 per subject)
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BeaconTexts.h"
#include "Form1.h"
#include "LargeBlocks.h"
#include "PasteBox.h"
#include "marks/PasteBoxMarks.h"

namespace {

constexpr std::size_t PasteSize = 10'000'000;
constexpr std::size_t OneLineSize = 2'000'000;  // the idle check's paste, without a line break
constexpr int IdleMs = 3000;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// CPU time of this process so far, user and system, in milliseconds.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The resident size now, in KiB (Linux: the second field of /proc/self/statm, in pages).
long ResidentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The window, the bare box, the bare box with the paste box's marks (to tell their share), or
// the bare box on the program's allocator setting.
enum class Subject { Window, Bare, Marks, BareAllocator };

std::unique_ptr<QWidget> MakeSubject(Subject kind) {
    if (kind == Subject::Window)
        return std::make_unique<Form1>();
    auto box = std::make_unique<QPlainTextEdit>();
    box->resize(761, 121);  // the paste box's size
    // The bare box does nothing on a change: the toolkit's own footprint.
    if (kind == Subject::Marks)
        new PasteBoxMarks(box.get());
    return box;
}

// One measured process: prints "shown" once the window is exposed, or the peak resident size
// in KiB after the paste.
int Child(const QString& role, Subject kind, int argc, char** argv) {
    const bool window = kind == Subject::Window;
    if (window || kind == Subject::BareAllocator)
        LargeBlocks::ReturnToTheSystemWhenFreed();  // as the program's main() does
    QApplication app(argc, argv);
    if (role == QLatin1String("start")) {
        const auto subject = window ? std::make_unique<Form1>() : std::make_unique<QWidget>();
        subject->show();
        if (!QTest::qWaitForWindowExposed(subject.get()))
            return 1;
        std::puts("shown");
        std::fflush(stdout);
        return 0;
    }
    const bool idle = role == QLatin1String("idle");
    QString text = QString::fromStdU16String(
        BeaconTexts::Make(BeaconTexts::Kind::Beacon, idle ? OneLineSize : PasteSize));
    if (idle)
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QApplication::clipboard()->setText(text);
    const auto subject = MakeSubject(kind);
    subject->show();
    QCoreApplication::processEvents();
    QPlainTextEdit* box = window ? subject->findChild<QPlainTextEdit*>(QStringLiteral("Text8"))
                                 : static_cast<QPlainTextEdit*>(subject.get());
    const long residentBefore = ResidentKiB();
    box->paste();
    QCoreApplication::processEvents();
    if (idle) {
        // The box has the focus and its cursor blinks in view; nothing else happens. Both boxes
        // show the cursor: a bare box whose cursor lies outside the view repaints nothing at a
        // blink, which would make an idle floor of nothing.
        subject->activateWindow();
        box->setFocus();
        box->ensureCursorVisible();
        QTest::qWait(500);
        const double before = CpuMs();
        QTest::qWait(IdleMs);
        std::printf("%.2f\n", 100.0 * (CpuMs() - before) / IdleMs);
        std::fflush(stdout);
        return 0;
    }
    std::printf("%ld %ld\n", PeakKiB(), residentBefore);
    std::fflush(stdout);
    return 0;
}

// Starts this program in a role and returns the milliseconds until its first line and that line.
std::pair<double, QByteArray> Run(const QString& self, const QString& role, Subject kind) {
    static const char* const names[] = {"window", "bare", "marks", "bare-allocator"};
    const char* const name = names[static_cast<int>(kind)];
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(self, {QStringLiteral("--child"), role, QString::fromLatin1(name)});
    QByteArray line;
    while (!line.contains('\n') && process.waitForReadyRead(120'000))
        line += process.readAllStandardOutput();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    process.waitForFinished(120'000);
    if (!line.contains('\n') || process.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed\n", qPrintable(role), name);
        std::exit(1);
    }
    return {ms, line.trimmed()};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && QByteArray(argv[1]) == "--child") {
        const QString role = QString::fromLatin1(argv[2]);
        const QByteArray name(argv[3]);
        const Subject kind = name == "window"           ? Subject::Window
                             : name == "marks"          ? Subject::Marks
                             : name == "bare-allocator" ? Subject::BareAllocator
                                                        : Subject::Bare;
        int childArgc = 1;
        return Child(role, kind, childArgc, argv);
    }

    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int pastes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString self = QCoreApplication::applicationFilePath();

    Run(self, QStringLiteral("start"), Subject::Bare);  // warm the file cache
    Run(self, QStringLiteral("start"), Subject::Window);
    std::vector<double> startWindow, startBare;
    for (int i = 0; i < starts; ++i) {  // interleaved, so drift hits both alike
        startBare.push_back(Run(self, QStringLiteral("start"), Subject::Bare).first);
        startWindow.push_back(Run(self, QStringLiteral("start"), Subject::Window).first);
    }
    // Peak resident size, and what the paste added to the resident size before it (the
    // window's libraries, fonts and controls are resident before any text is).
    std::vector<double> peakWindow, peakBare, peakMarks, peakBareAllocator, addedWindow, addedBare;
    const auto peakMiB = [&self](Subject kind, std::vector<double>* added) {
        const QList<QByteArray> kib = Run(self, QStringLiteral("paste"), kind).second.split(' ');
        if (added != nullptr)
            added->push_back((kib.value(0).toDouble() - kib.value(1).toDouble()) / 1024);
        return kib.value(0).toDouble() / 1024;
    };
    for (int i = 0; i < pastes; ++i) {
        peakBare.push_back(peakMiB(Subject::Bare, &addedBare));
        peakWindow.push_back(peakMiB(Subject::Window, &addedWindow));
        peakMarks.push_back(peakMiB(Subject::Marks, nullptr));
        peakBareAllocator.push_back(peakMiB(Subject::BareAllocator, nullptr));
    }

    std::vector<double> idleWindow, idleBare;
    const auto idlePercent = [&self](Subject kind) {
        return Run(self, QStringLiteral("idle"), kind).second.toDouble();
    };
    for (int i = 0; i < pastes; ++i) {
        idleBare.push_back(idlePercent(Subject::Bare));
        idleWindow.push_back(idlePercent(Subject::Window));
    }

    const double bareStart = Median(startBare), windowStart = Median(startWindow);
    const double barePeak = Median(peakBare), windowPeak = Median(peakWindow);
    std::printf("start-up, launch to window exposed, median of %d:\n", starts);
    std::printf("  bare QWidget %8.1f ms\n  Form1        %8.1f ms   ratio %.2f\n", bareStart,
                windowStart, windowStart / bareStart);
    std::printf("peak resident size after a 10 MB paste, median of %d:\n", pastes);
    std::printf("  bare box     %8.1f MiB\n  Form1        %8.1f MiB   difference %.1f MiB\n",
                barePeak, windowPeak, windowPeak - barePeak);
    std::printf(
        "  added by the paste itself: bare box %.1f MiB, Form1 %.1f MiB   difference %+.1f MiB\n",
        Median(addedBare), Median(addedWindow), Median(addedWindow) - Median(addedBare));
    std::printf("  of which the paste box marks alone: bare box with marks %.1f MiB, %+.1f MiB\n",
                Median(peakMarks), Median(peakMarks) - barePeak);
    std::printf("  bare box on the program's allocator setting %.1f MiB, Form1 %+.1f MiB over it\n",
                Median(peakBareAllocator), windowPeak - Median(peakBareAllocator));
    std::printf("idle CPU after a %zu MB one-line paste, %d s, median of %d:\n",
                OneLineSize / 1'000'000, IdleMs / 1000, pastes);
    std::printf(
        "  bare box     %8.2f %% of a core\n  Form1        %8.2f %% of a core   "
        "difference %+.2f\n",
        Median(idleBare), Median(idleWindow), Median(idleWindow) - Median(idleBare));
    return 0;
}

// Kvirl's start on Windows, seen from inside: a program built with Kvirl.exe's manifest and PE
// header versions that starts as the program does (app/Application.h,
// app/StartWithFailurePolicy.h), shows the window as the program does, and says what Windows
// made of it. Qt's messages go to a file from the first instruction on: this static Qt
// writes its warnings to no standard handle, so only a message handler sees them.
//
//   windows_start_probe QT_MESSAGES_FILE
//
// Prints, once the window is on the screen, in the screen's own pixels:
//   thread_dpi_awareness N   the DPI_AWARENESS of the main thread before Qt starts (2: per monitor)
//   dpi N                    the window's dots an inch
//   client X Y W H           the client area's place and size
//   frame L T R B            the window with its frame
//   work L T R B             the work area of the window's monitor (less task bars)

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#include <windows.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/Application.h"
#include "app/EndOnFailure.h"
#include "app/StartWithFailurePolicy.h"
#include "window/MainWindow.h"
#include "window/ShowOnScreen.h"

namespace {

std::FILE* qtMessages = nullptr;

void WriteQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::fprintf(qtMessages, "%s\n", qUtf8Printable(message));
    std::fflush(qtMessages);
}

void Report(HWND window) {
    std::printf("dpi %u\n", GetDpiForWindow(window));
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    RECT frame{};
    GetWindowRect(window, &frame);
    std::printf("frame %ld %ld %ld %ld\n", frame.left, frame.top, frame.right, frame.bottom);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    std::printf("work %ld %ld %ld %ld\n", work.left, work.top, work.right, work.bottom);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: windows_start_probe QT_MESSAGES_FILE\n");
        return EXIT_FAILURE;
    }
    qtMessages = std::fopen(argv[1], "w");
    if (qtMessages == nullptr) {
        std::perror(argv[1]);
        return EXIT_FAILURE;
    }
    qInstallMessageHandler(WriteQtMessage);
    std::printf(
        "thread_dpi_awareness %d\n",
        static_cast<int>(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext())));

    // The messages file is the probe's one argument of its own.
    const auto application = kvirl::MakeApplication(argc, argv, /*acceptedArguments=*/1);
    kvirl::MainWindow window;
    if (!kvirl::StartWithFailurePolicy(window, kvirl::ProgramFailurePolicy(window))) {
        return EXIT_FAILURE;
    }
    kvirl::ShowOnScreen(window);
    // Reported once the window has been shown and laid out, when the program runs as usual.
    QTimer::singleShot(1'000, [&] {
        Report(reinterpret_cast<HWND>(window.winId()));
        QApplication::quit();
    });
    const int status = QApplication::exec();
    std::fflush(stdout);
    return status;
}

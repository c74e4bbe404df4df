// Starts as the program starts (app/Application.h, app/StartWithFailurePolicy.h), failures
// ending it as they end the program, with one twist chosen by the argument:
//   close           - the period is brought down to 1 ms, then the window is closed;
//   OPERATION       - that view operation fails the first time it is called (a scroll step is
//                     made at start so that the speed operations are called too): the window is
//                     then put together with a recording view that fails it;
//   timerfd_create  - (Linux) the window is made when no file descriptor is left, so that
//                     Timer1 cannot have its timerfd.
// It exits with the event loop's status, like the program. Qt's own options (-platform…) may
// come before or after the argument; anything else is refused, as the program refuses it.

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/Application.h"
#include "app/EndOnFailure.h"
#include "app/StartWithFailurePolicy.h"
#include "tests/support/RecordedWindow.h"
#include "window/MainWindow.h"

#if defined(Q_OS_LINUX)
#include "tests/support/NoFreeDescriptor.h"
#endif

namespace {

// Every twist but these two names the view operation that is to fail.
bool FailsAViewOperation(const char* mode) {
    return std::strcmp(mode, "close") != 0 && std::strcmp(mode, "timerfd_create") != 0;
}

// The window for the twist `mode`, started: the program's own, or the same put together with a
// recording view when a view operation is to fail.
struct ProbedWindow {
    explicit ProbedWindow(const char* mode) {
        if (FailsAViewOperation(mode)) {
            recorded = std::make_unique<kvirl::testing::RecordedWindow>();
            recorded->view.failing = mode;
            window = &recorded->window;
            started = kvirl::StartWithFailurePolicy(recorded->binding,
                                                    kvirl::ProgramFailurePolicy(*window));
        } else {
            program = std::make_unique<kvirl::MainWindow>();
            window = program.get();
            started = kvirl::StartWithFailurePolicy(*program, kvirl::ProgramFailurePolicy(*window));
        }
    }

    std::unique_ptr<kvirl::MainWindow> program;
    std::unique_ptr<kvirl::testing::RecordedWindow> recorded;
    kvirl::FormWindow* window = nullptr;
    bool started = false;
};

#if defined(Q_OS_LINUX)

// Puts the window together with Timer1's timerfd refused. A window shown and closed first loads
// what any window needs once (fonts, style), so that Timer1's descriptor is the only one asked
// for.
std::unique_ptr<ProbedWindow> MakeWindowWithoutDescriptors(const char* mode) {
    {
        ProbedWindow first(mode);
        first.window->show();
        QCoreApplication::processEvents();
    }
    const kvirl::testing::NoFreeDescriptor noFreeDescriptor;
    return std::make_unique<ProbedWindow>(mode);
}

#endif

// The window put together for the twist `mode`.
std::unique_ptr<ProbedWindow> MakeWindow(const char* mode) {
#if defined(Q_OS_LINUX)
    if (std::strcmp(mode, "timerfd_create") == 0) return MakeWindowWithoutDescriptors(mode);
#endif
    return std::make_unique<ProbedWindow>(mode);
}

}  // namespace

int main(int argc, char* argv[]) {
    const auto app = kvirl::MakeApplication(argc, argv, /*acceptedArguments=*/1);
    const char* mode = argc > 1 ? argv[1] : "close";

    const auto probed = MakeWindow(mode);
    if (!probed->started) return EXIT_FAILURE;
    kvirl::FormWindow& window = *probed->window;
    window.show();

    QScrollBar* speed = window.controls().vScroll1;
    if (std::strcmp(mode, "close") == 0) {
        speed->triggerAction(QAbstractSlider::SliderToMinimum);
        // Long enough for a few hundred ticks at 1 ms.
        QTimer::singleShot(300, &window, &QWidget::close);
    } else {
        QTimer::singleShot(0, speed,
                           [speed] { speed->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
    }
    return QApplication::exec();
}

// Timer1's ticks a second, counted in the process as the timer-fidelity benchmark counts them on
// Linux, for a build whose system has no Google Benchmark here: Kvirl.exe under Wine. The real
// window, shown and with its event loop running and painting, at the period set through its
// speed bar; or the floor window, a bare Qt window on a default QTimer, at the same period.
//
//   kvirl_timer_ticks [--floor] PERIOD_MS SECONDS
//
// Prints one line: "kvirl" or "floor", the period, the ticks a second, the ideal and their ratio.
// kvirl_bench.wine_timer runs it on a private X server.

#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/floor/FloorWindow.h"
#include "bench/window/TickRate.h"
#include "tests/support/ProgramWindow.h"
#include "window/TickTimer.h"

namespace {

// Lets the window settle at its period before the count starts, as the benchmark does.
constexpr std::chrono::milliseconds kSettle(300);

int Refuse() {
    std::fprintf(stderr, "usage: kvirl_timer_ticks [--floor] PERIOD_MS SECONDS\n");
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool floor = !arguments.isEmpty() && arguments.first() == QLatin1String("--floor");
    if (floor) arguments.removeFirst();
    bool periodRead = false;
    bool secondsRead = false;
    const int period = arguments.value(0).toInt(&periodRead);
    const int seconds = arguments.value(1).toInt(&secondsRead);
    if (arguments.size() != 2 || !periodRead || !secondsRead || period < 1 || seconds < 1) {
        return Refuse();
    }

    std::unique_ptr<kvirl::testing::ProgramWindow> program;
    std::unique_ptr<kvirl::floor::FloorWindow> floorWindow;
    std::unique_ptr<kvirl::bench::TickRate> ticks;
    QWidget* window = nullptr;
    if (floor) {
        floorWindow = std::make_unique<kvirl::floor::FloorWindow>(period);
        ticks = std::make_unique<kvirl::bench::TickRate>(floorWindow->Timer());
        window = floorWindow.get();
    } else {
        program = std::make_unique<kvirl::testing::ProgramWindow>();
        const kvirl::Controls& controls = program->window.controls();
        // As a settled change of the bar, which the window takes as the new period.
        controls.vScroll1->setValue(period);
        ticks = std::make_unique<kvirl::bench::TickRate>(*controls.timer1);
        window = &program->window;
    }
    window->show();
    QTimer::singleShot(kSettle, Qt::PreciseTimer, ticks.get(), [&] { ticks->Restart(); });
    QTimer::singleShot(kSettle + std::chrono::seconds(seconds), Qt::PreciseTimer, ticks.get(), [&] {
        const double perSecond = ticks->PerSecond();
        const double ideal = 1000.0 / period;
        std::printf("%s %d %.1f %.1f %.3f\n", floor ? "floor" : "kvirl", period, perSecond, ideal,
                    perSecond / ideal);
        QApplication::quit();
    });
    QApplication::exec();
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

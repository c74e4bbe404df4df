// Runs the real window as the program does, with one twist chosen by the argument:
//   close      - the period is brought down to 1 ms, then the window is closed;
//   OPERATION  - that view operation fails the first time it is called (a scroll step is made
//                at start so that the speed operations are called too).
// It exits with the event loop's status, like the program.

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <cstring>

#include "tests/support/RecordingView.h"
#include "window/BoundForm.h"
#include "window/FormWindow.h"
#include "window/WidgetSpinView.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "close";

    kvirl::FormWindow window;
    kvirl::WidgetSpinView widgets(window.controls());
    kvirl::testing::RecordingView view(&widgets);
    view.failing = mode;
    kvirl::BoundForm bound(window, view);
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

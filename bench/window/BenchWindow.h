#pragma once

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "bench/floor/FloorWindow.h"
#include "tests/support/HeldTicks.h"
#include "tests/support/ProgramWindow.h"
#include "window/TickTimer.h"

namespace kvirl::bench {

// Counts the paint events a window and its controls receive, and the pixels they cover; also
// per widget, for the busiest one. Counting allocates nothing.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget& window) : window_(window) {
        Watch(window);
        for (QWidget* child : window.findChildren<QWidget*>()) Watch(*child);
    }

    long paints = 0;
    long pixels = 0;
    // Paints of the window itself, beneath its controls.
    long windowPaints = 0;

    long BusiestWidgetPaints() const {
        long most = 0;
        for (const auto& [widget, count] : perWidget_) most = std::max(most, count);
        return most;
    }

    void Reset() {
        paints = pixels = windowPaints = 0;
        for (auto& [widget, count] : perWidget_) count = 0;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) {
                pixels += static_cast<long>(rect.width()) * rect.height();
            }
            if (watched == &window_) ++windowPaints;
            for (auto& [widget, count] : perWidget_) {
                if (widget == watched) ++count;
            }
        }
        return false;
    }

  private:
    void Watch(QWidget& widget) {
        widget.installEventFilter(this);
        perWidget_.emplace_back(&widget, 0);
    }

    QWidget& window_;
    std::vector<std::pair<const QObject*, long>> perWidget_;
};

// The program's window.
class KvirlWindow {
  public:
    QWidget& Widget() { return program_.window; }
    TickTimer& Timer() { return *program_.window.controls().timer1; }
    const Controls& ControlsOf() const { return program_.window.controls(); }

  private:
    testing::ProgramWindow program_;
};

// The floor program's window, at Kvirl's starting period.
class FloorWindow {
  public:
    QWidget& Widget() { return window_; }
    QTimer& Timer() { return window_.Timer(); }

  private:
    floor::FloorWindow window_{80};
};

// A window shown on the offscreen platform, with its timer running but its ticks delivered by
// the caller only, through the very signal the window listens to.
template <typename Window>
class BenchWindow : public Window {
  public:
    BenchWindow() {
        QWidget& widget = this->Widget();
        widget.show();
        widget.activateWindow();
        if (!QTest::qWaitForWindowExposed(&widget)) qFatal("the window was never exposed");
        Flush();
        testing::HoldTicks(this->Timer());
    }

    void Tick() { testing::DeliverTick(this->Timer()); }

    // Lets the pending repaint happen, as the event loop would between two ticks; a repaint held
    // back to the screen's pace waits.
    static void Flush() { QCoreApplication::processEvents(); }

    // Lets every repaint happen, the held ones too, so that nothing of the window is left dirty.
    static void Settle() { QTest::qWait(50); }

    // Sleeps for the fastest period, outside the event loop, as the program does between two
    // ticks at 1 ms.
    static void WaitForNextTick() { QTest::qSleep(1); }
};

}  // namespace kvirl::bench

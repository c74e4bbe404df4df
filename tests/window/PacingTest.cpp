// The window paints no widget more often than its screen shows pictures, and still shows the
// latest picture and text; a tick that comes a refresh or more after the last paint is painted
// at once. Ticks are delivered by the test; the bounds leave room for a slow machine.

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/window/WindowFixture.h"
#include "window/RepaintPacer.h"

#if KVIRL_XCB_DISPLAY
#include <QGuiApplication>

#include "tests/xcb/PixmapSpy.h"
#endif

namespace kvirl::testing {
namespace {

using namespace std::chrono_literals;

// A held repaint goes out once a whole refresh interval has passed since the last one, never
// earlier, and without much delay past it; one asked for later than that is not held at all.
TEST(RepaintHoldTimeTest, HoldsUntilAWholeRefreshIntervalHasPassed) {
    struct Case {
        std::chrono::nanoseconds refresh;
        std::chrono::nanoseconds since;
    };
    // clang-format off
    const Case cases[] = {
        {16'666'666ns, 0ns},
        {16'666'666ns, 1ns},
        {16'666'666ns, 1ms},
        {16'666'666ns, 16ms},
        {16'666'666ns, 16'666'665ns},
        { 6'944'444ns, 3'500'000ns},   // 144 Hz
        {        1ms,  999'999ns},
        {16'666'666ns, 16'666'666ns},  // from here on, a whole interval has passed
        {16'666'666ns, 16'666'667ns},
        {16'666'666ns, 1s},
        { 6'944'444ns, 7ms},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.refresh.count() << " ns, " << c.since.count() << " ns");
        const std::chrono::nanoseconds hold = RepaintHoldTime(c.refresh, c.since);
        if (c.since >= c.refresh) {
            EXPECT_EQ(hold, 0ns) << "a repaint a whole interval late was held";
        } else {
            EXPECT_GE(c.since + hold, c.refresh) << "let go before a whole interval had passed";
            EXPECT_LT(c.since + hold, c.refresh + 1ms) << "held well past the interval";
        }
    }
}

// A window that counts the repaint requests that reach it, past its pacer.
class CountedWindow : public QWidget {
  public:
    int repaints = 0;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) ++repaints;
        return QWidget::event(event);
    }
};

// A showing outside Qt's repaints (the display's on an X server) is paced with the window's
// repaints: at once when a refresh interval has passed since the last of either, else with the
// release of the held repaint, one for any number asked; a release with no repaint held sends the
// window none, and a repaint asked while a showing is held is let through all the same, for Qt's
// repaint manager asks once until it has repainted and would never ask again.
TEST(RepaintPacerShowTest, ShowsArePacedWithTheWindowsRepaints) {
    enum class Step { kRepaint, kShow, kPause };
    struct Expected {
        Step step;
        int repaints;  // the requests that reached the window, and the shows, after the step
        int shows;
    };
    using enum Step;
    struct Case {
        const char* what;
        std::vector<Expected> steps;
    };
    // clang-format off
    const Case cases[] = {
        {"a show within an interval of a repaint comes with the held repaint",
         {{kRepaint, 1, 0}, {kShow, 1, 0}, {kRepaint, 1, 0}, {kPause, 2, 1}}},
        {"shows asked while held come as one, and with no repaint held the release sends none",
         {{kRepaint, 1, 0}, {kShow, 1, 0}, {kShow, 1, 0}, {kShow, 1, 0}, {kPause, 1, 1},
          {kRepaint, 2, 1}, {kRepaint, 2, 1}, {kPause, 3, 1}}},
        {"a show a refresh after the last repaint comes at once",
         {{kRepaint, 1, 0}, {kPause, 1, 0}, {kShow, 1, 1}, {kShow, 1, 1}, {kPause, 1, 2}}},
        {"a repaint asked while a show is held is let through with it",
         {{kShow, 0, 1}, {kRepaint, 0, 1}, {kShow, 0, 1}, {kPause, 1, 2},
          {kRepaint, 2, 2}, {kRepaint, 2, 2}, {kPause, 3, 2}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedWindow window;
        RepaintPacer pacer(window);
        int shows = 0;
        QObject::connect(&pacer, &RepaintPacer::showNow, [&] { ++shows; });
        QObject::connect(&pacer, &RepaintPacer::failed,
                         [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "step " << i);
            const Expected& step = c.steps[i];
            if (step.step == kRepaint) {
                QEvent request(QEvent::UpdateRequest);
                QCoreApplication::sendEvent(&window, &request);
            } else if (step.step == kShow) {
                pacer.RequestShow();
            } else {
                // Until the release has come, then a little longer, in which nothing more may.
                (void)QTest::qWaitFor(
                    [&] { return window.repaints >= step.repaints && shows >= step.shows; }, 1'000);
                QTest::qWait(40);
            }
            EXPECT_EQ(window.repaints, step.repaints);
            EXPECT_EQ(shows, step.shows);
        }
    }
}

// Where the log notes the frames the display's own X window is given on Qt's X11 platform,
// which shows them without Qt's painting.
constexpr char kShownOnTheXServer[] = "Image1 on the X server";

// Notes when each widget of the window paints, and what the display and the label showed then;
// on Qt's X11 platform, also when the display's window is given a frame.
class PaintLog : public QObject {
  public:
    explicit PaintLog(QWidget& window, const Controls& controls) : controls_(controls) {
        for (QWidget* widget : window.findChildren<QWidget*>()) widget->installEventFilter(this);
        window.installEventFilter(this);
        clock_.start();
#if KVIRL_XCB_DISPLAY
        Pixmaps().backgroundSet = [this] {
            times[kShownOnTheXServer].push_back(clock_.nsecsElapsed());
        };
#endif
    }
    PaintLog(const PaintLog&) = delete;
    PaintLog& operator=(const PaintLog&) = delete;
    ~PaintLog() override {
#if KVIRL_XCB_DISPLAY
        Pixmaps().backgroundSet = nullptr;
#endif
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            times[watched->objectName().toStdString()].push_back(clock_.nsecsElapsed());
            if (watched == controls_.image1)
                paintedPicture = controls_.image1->Picture().cacheKey();
            if (watched == controls_.label1) paintedText = controls_.label1->text();
        }
        return false;
    }

    int Paints(const std::string& widget) const {
        const auto found = times.find(widget);
        return found == times.end() ? 0 : static_cast<int>(found->second.size());
    }

    // The moments the display showed a frame: the X server's on Qt's X11 platform, else
    // Image1's paints.
    const std::vector<qint64>& DisplayFrames() {
#if KVIRL_XCB_DISPLAY
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            return times[kShownOnTheXServer];
        }
#endif
        return times["Image1"];
    }

    std::map<std::string, std::vector<qint64>> times;
    qint64 paintedPicture = 0;
    QString paintedText;

  private:
    const Controls& controls_;
    QElapsedTimer clock_;
};

// The window, shown, with the first paints passed.
class PacedWindowTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        QTest::qWait(100);
    }

    // Far faster than the screen: a tick, then whatever the event loop has for a
    // moment. Half a second covers some thirty refreshes at 60 Hz and every frame many times,
    // A's shorter one among them. The ticks given, and how long they took.
    //
    // A pause after every third tick or so, at no fixed place in the cycle of four frames: the
    // display's own X window is given a frame only when it differs from the one it shows, and
    // pauses at a fixed place would let the repaints through on the same frame each time.
    std::pair<int, qint64> TickFastForHalfASecond() {
        std::minstd_rand pauses;
        QElapsedTimer ticking;
        ticking.start();
        int ticks = 0;
        while (ticking.elapsed() < 500) {
            Tick();
            ++ticks;
            QCoreApplication::processEvents();
            if (pauses() % 3 == 0) QTest::qSleep(1);
        }
        return {ticks, ticking.nsecsElapsed()};
    }
};

class PacingTest : public PacedWindowTest {
  protected:
    void SetUp() override {
        PacedWindowTest::SetUp();
        // The offscreen platform's screen says 60 Hz.
        ASSERT_EQ(window_.screen()->refreshRate(), 60.0);
    }

    static constexpr qint64 kRefreshNs = 1'000'000'000 / 60;
};

TEST_F(PacingTest, FastTicksPaintEachWidgetAtMostOncePerRefresh) {
    controls_.vScroll1->setValue(1);
    PaintLog log(window_, controls_);
    const auto [ticks, tickingNs] = TickFastForHalfASecond();

    // Counted, not timed: a paint follows the moment its repaint is let through by a delay that
    // varies on a busy machine, so the gap between two paints says little, but no widget can
    // paint more often than the screen refreshes. Unpaced, each would paint at every tick.
    for (const auto& [widget, times] : log.times) {
        SCOPED_TRACE(widget);
        EXPECT_LE(static_cast<qint64>(times.size()), tickingNs / kRefreshNs + 2);
    }
    EXPECT_GT(ticks, 4 * log.Paints("Image1")) << "too few ticks to show any pacing";
    EXPECT_GE(log.Paints("Image1"), 5) << "the display was hardly painted at all";
    EXPECT_GE(log.Paints("Form1"), 1) << "A's shorter frame never uncovered the window";

    // The last picture and text given are the ones on the screen once the ticks stop.
    const qint64 lastPicture = controls_.image1->Picture().cacheKey();
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.paintedPicture == lastPicture; }, 1'000));
    EXPECT_EQ(log.paintedText, "1");
}

TEST_F(PacingTest, AtEightyMillisecondsEveryTickPaintsTheDisplayOnceAndAtOnce) {
    PaintLog log(window_, controls_);
    for (int tick = 1; tick <= 8; ++tick) {
        SCOPED_TRACE(tick);
        Tick();
        // No wait beyond the events the tick posted: the last paint is long enough ago.
        QCoreApplication::processEvents();
        EXPECT_EQ(log.Paints("Image1"), tick);
        EXPECT_EQ(log.paintedPicture, controls_.image1->Picture().cacheKey());
        QTest::qWait(80);
        EXPECT_EQ(log.Paints("Image1"), tick);
    }
}

// On a screen faster than 60 Hz, the pace is the screen's. The X11 platform reports the rate of the
// screen's mode; the offscreen one always 60 Hz, so this test runs on a private Xvfb set to a mode
// of 144 Hz (on_a_fast_screen.py).
class FastScreenPacingTest : public PacedWindowTest {
  protected:
    void SetUp() override {
        PacedWindowTest::SetUp();
        rateHz_ = window_.screen()->refreshRate();
        ASSERT_GT(rateHz_, 100.0) << "the screen is not fast enough to tell its pace from 60 Hz";
    }

    double rateHz_ = 0;
};

TEST_F(FastScreenPacingTest, AtOneMillisecondTheDisplayIsPaintedAtTheScreensPace) {
    controls_.vScroll1->setValue(1);
    PaintLog log(window_, controls_);
    const auto [ticks, tickingNs] = TickFastForHalfASecond();

    // Every widget painted, and on Qt's X11 platform the display's frames, which its own X
    // window shows.
    for (const auto& [widget, times] : log.times) {
        SCOPED_TRACE(widget);
        EXPECT_LE(static_cast<double>(times.size()), rateHz_ * tickingNs / 1e9 + 2);
    }
    // Each gap is at least a refresh interval, held or not, and a loaded machine lengthens some:
    // the median is nearer the screen's interval than 60 Hz's, which no gap at 60 Hz is below.
    const std::vector<qint64>& paints = log.DisplayFrames();
    ASSERT_GE(paints.size(), 20u) << "the display was hardly painted at all";
    std::vector<qint64> gaps;
    for (std::size_t i = 1; i < paints.size(); ++i) gaps.push_back(paints[i] - paints[i - 1]);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    const double medianGapMs = gaps[gaps.size() / 2] / 1e6;
    const double screenMs = 1e3 / rateHz_;
    const double sixtyHzMs = 1e3 / 60;
    EXPECT_LT(medianGapMs, (screenMs + sixtyHzMs) / 2)
        << "paced at " << 1e3 / medianGapMs << " paints a second on a screen of " << rateHz_
        << " Hz, after " << ticks << " ticks";
}

}  // namespace
}  // namespace kvirl::testing

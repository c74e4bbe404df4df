// Ten thousand ticks of the real window with seeded clicks and speed changes through the real
// widgets in between; after every tick the display and the label must be what a small model of
// the animation says.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <random>
#include <string>

#include "tests/support/HeldTicks.h"
#include "tests/support/ProgramWindow.h"
#include "tests/support/ScrollBarParts.h"
#include "window/DisplayImage.h"
#include "window/TickTimer.h"

namespace kvirl::testing {
namespace {

// What the window should show, kept independently of the form object: the frames turn through
// Image2..Image5 (holder index 0..3), upwards to the right and downwards to the left, one per
// tick, the position in the cycle surviving a change of direction; the label shows the bar's
// settled value from the first tick on.
struct Model {
    bool rightward = false;
    int step = 0;  // frames of the current cycle shown, 0..3
    int period = 80;

    std::size_t Tick() {
        step = step % 4 + 1;
        const int index = rightward ? step - 1 : 4 - step;
        if (step == 4) step = 0;
        return static_cast<std::size_t>(index);
    }
    void Step(int delta) { period = std::clamp(period + delta, 1, 120); }
};

class SoakTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The timer runs, as in the program, but its ticks reach the window only through Tick().
        HoldTicks(*controls_.timer1);
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    void Tick() { DeliverTick(*controls_.timer1); }

    // One user action through the real widgets, chosen by `pick`, and its effect on the model.
    void Act(int pick, Model& model) {
        QScrollBar* bar = controls_.vScroll1;
        struct BarKey {
            Qt::Key key;
            int delta;
        };
        static constexpr BarKey kBarKeys[] = {{Qt::Key_Up, -1},      {Qt::Key_Down, 1},
                                              {Qt::Key_PageUp, -5},  {Qt::Key_PageDown, 5},
                                              {Qt::Key_Home, -1000}, {Qt::Key_End, 1000}};
        struct BarClick {
            QStyle::SubControl part;
            int delta;
        };
        static constexpr BarClick kBarClicks[] = {{QStyle::SC_ScrollBarSubLine, -1},
                                                  {QStyle::SC_ScrollBarAddLine, 1},
                                                  {QStyle::SC_ScrollBarSubPage, -5},
                                                  {QStyle::SC_ScrollBarAddPage, 5}};
        constexpr int kKeys = static_cast<int>(std::size(kBarKeys));
        if (pick == 0) {
            QTest::mouseClick(controls_.command1, Qt::LeftButton);
            model.rightward = false;
        } else if (pick == 1) {
            QTest::mouseClick(controls_.command2, Qt::LeftButton);
            model.rightward = true;
        } else if (pick < 2 + kKeys) {
            const BarKey& press = kBarKeys[pick - 2];
            bar->setFocus();
            QTest::keyClick(bar, press.key);
            model.Step(press.delta);
        } else {
            const BarClick& click = kBarClicks[pick - 2 - kKeys];
            const QRect part = ScrollBarPart(*bar, click.part);
            // Against an end the track beyond the thumb has no room to click in.
            if (part.height() < 2) return;
            QTest::mouseClick(bar, Qt::LeftButton, {}, part.center());
            model.Step(click.delta);
        }
    }

    static constexpr int kActions = 12;

    ProgramWindow program_;
    FormWindow& window_ = program_.window;
    const Controls& controls_ = window_.controls();
};

TEST_F(SoakTest, TenThousandTicksFollowTheModelThroughClicksAndSpeedChanges) {
    constexpr unsigned kSeed = 20'241'218;
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> actionsBeforeTick(-6, 2);  // none most of the time
    std::uniform_int_distribution<int> action(0, kActions - 1);
    Model model;

    for (int tick = 1; tick <= 10'000; ++tick) {
        for (int n = actionsBeforeTick(random); n > 0; --n) Act(action(random), model);
        Tick();
        const std::size_t holder = model.Tick();
        // The repaint the tick asked for, as the event loop would let it happen.
        QCoreApplication::processEvents();
        ASSERT_EQ(controls_.image1->Picture().cacheKey(),
                  controls_.holders[holder]->Picture().cacheKey())
            << "tick " << tick << ": Image" << holder + 2 << " expected";
        ASSERT_EQ(controls_.label1->text().toStdString(), std::to_string(model.period))
            << "tick " << tick;
    }
}

}  // namespace
}  // namespace kvirl::testing

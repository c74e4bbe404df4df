// The speed bar reports only settled values: an arrow click, a track click, a key step, and the
// release of a dragged thumb, once, with the value where it was let go.

#include "tests/support/ScrollBarParts.h"
#include "tests/window/WindowFixture.h"

namespace kvirl::testing {
namespace {

class SpeedBarTest : public WindowFixture {
  protected:
    QRect PartRect(QStyle::SubControl part) const {
        return ScrollBarPart(*controls_.vScroll1, part);
    }

    // The view calls one settled change makes: the bar is read and the timer follows.
    static std::vector<std::string> SpeedChange(int ms) {
        return {"read scroll", "timer " + std::to_string(ms)};
    }
};

TEST_F(SpeedBarTest, ArrowAndTrackClicksSetThePeriod) {
    struct Case {
        QStyle::SubControl part;
        int expected;
    };
    const Case cases[] = {
        {QStyle::SC_ScrollBarAddLine, 81},
        {QStyle::SC_ScrollBarSubLine, 80},
        {QStyle::SC_ScrollBarAddPage, 85},
        {QStyle::SC_ScrollBarSubPage, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        view_.calls.clear();
        QTest::mouseClick(controls_.vScroll1, Qt::LeftButton, {}, PartRect(c.part).center());
        EXPECT_EQ(view_.calls, SpeedChange(c.expected));
        EXPECT_EQ(controls_.timer1->interval(), c.expected);
    }
}

TEST_F(SpeedBarTest, KeysStepThePeriodUpToEitherEnd) {
    struct Case {
        Qt::Key key;
        int expected;
    };
    const Case cases[] = {{Qt::Key_Down, 81},
                          {Qt::Key_Up, 80},
                          {Qt::Key_End, 120},
                          {Qt::Key_Home, 1},
                          {Qt::Key_Up, 1}};
    controls_.vScroll1->setFocus();
    int lastPeriod = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        view_.calls.clear();
        QTest::keyClick(controls_.vScroll1, c.key);
        // A step against an end settles nothing new, so nothing is reported.
        EXPECT_EQ(view_.calls,
                  c.expected == lastPeriod ? std::vector<std::string>{} : SpeedChange(c.expected));
        EXPECT_EQ(controls_.timer1->interval(), c.expected);
        lastPeriod = c.expected;
    }
}

TEST_F(SpeedBarTest, ADragChangesThePeriodOnceOnRelease) {
    QScrollBar* bar = controls_.vScroll1;
    const QPoint grip = PartRect(QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    for (int dy = 4; dy <= 20; dy += 4) {
        QTest::mouseMove(bar, grip + QPoint(0, dy));
        EXPECT_TRUE(view_.calls.empty()) << "a position passed while dragging was handled";
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, 20));

    ASSERT_GT(bar->value(), 80);
    EXPECT_EQ(view_.calls, SpeedChange(bar->value()));
    EXPECT_EQ(controls_.timer1->interval(), bar->value());
}

TEST_F(SpeedBarTest, LabelFollowsAtTheNextTick) {
    Tick();
    EXPECT_EQ(controls_.label1->text(), "80");
    controls_.vScroll1->setFocus();
    QTest::keyClick(controls_.vScroll1, Qt::Key_End);
    EXPECT_EQ(controls_.label1->text(), "80");
    Tick();
    EXPECT_EQ(controls_.label1->text(), "120");
}

}  // namespace
}  // namespace kvirl::testing

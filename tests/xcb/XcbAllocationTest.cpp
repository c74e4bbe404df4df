// At 1 ms a frame is shown as often as the screen refreshes: the requests Image1's paint event
// sends for a frame of the size it already shows allocate nothing. Counted with the ticks held,
// once every frame has been shown, from the start of the paint event to its end. (Qt's own
// update() before it, which notes the dirty region and posts the repaint request, and Qt's
// resizing of a native window on the ticks where A comes and goes, allocate; see
// docs/performance.md#the-four-frames-kept-on-the-x-server.)

#include <QCoreApplication>
#include <QEvent>
#include <optional>

#include "tests/support/MallocCounter.h"
#include "tests/xcb/XcbWindowFixture.h"

namespace kvirl::testing {
namespace {

// Opens an allocation scope as Image1's paint event begins; the test reads it once the event
// has been delivered.
class PaintScope : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) scope.emplace();
        return false;
    }
    std::optional<AllocationScope> scope;
};

using XcbAllocationTest = XcbWindowFixture;

TEST_F(XcbAllocationTest, ShowingAFrameOfTheSameSizeAllocatesNothing) {
    for (int i = 0; i < 8; ++i) TickAndSettle();
    PaintScope painting;
    controls_.image1->installEventFilter(&painting);
    // Leftward from A, where the warm-up left the display, twice round: D, C and B keep the
    // size that D gave.
    const FrameHolder shown[] = {FrameHolder::Image5, FrameHolder::Image4, FrameHolder::Image3,
                                 FrameHolder::Image2, FrameHolder::Image5, FrameHolder::Image4,
                                 FrameHolder::Image3, FrameHolder::Image2};
    int sameSize = 0;
    for (const FrameHolder holder : shown) {
        SCOPED_TRACE(HolderName(holder));
        const QSize before = controls_.image1->size();
        recorded_.widgets.SetDisplayPicture(holder);
        QCoreApplication::sendPostedEvents(controls_.image1, QEvent::UpdateRequest);
        ASSERT_TRUE(painting.scope.has_value()) << "the repaint was not let through at once";
        const std::size_t allocations = painting.scope->Allocations();
        painting.scope.reset();
        if (controls_.image1->size() == before) {
            ++sameSize;
            EXPECT_EQ(allocations, 0u);
        }
        Settle();
    }
    EXPECT_EQ(sameSize, 4);
}

}  // namespace
}  // namespace kvirl::testing

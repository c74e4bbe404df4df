// At 1 ms a frame is shown as often as the screen refreshes: giving Image1 a picture and showing
// it on the X server allocate nothing, on the ticks where A comes or goes and Image1 changes its
// size as on the others. Counted once every frame has been shown, with the ticks held and more
// than a refresh interval between two, so that the pacer lets each show through at once: from
// the view's SetDisplayPicture to the two requests sent.

#include <cstddef>

#include "tests/support/MallocCounter.h"
#include "tests/xcb/PixmapSpy.h"
#include "tests/xcb/XcbWindowFixture.h"

namespace kvirl::testing {
namespace {

using XcbAllocationTest = XcbWindowFixture;

TEST_F(XcbAllocationTest, GivingAndShowingAFrameAllocatesNothing) {
    for (int i = 0; i < 8; ++i) TickAndSettle();
    // Leftward from A, where the warm-up left the display, twice round: D grows Image1, A
    // shrinks it.
    const FrameHolder shown[] = {FrameHolder::Image5, FrameHolder::Image4, FrameHolder::Image3,
                                 FrameHolder::Image2, FrameHolder::Image5, FrameHolder::Image4,
                                 FrameHolder::Image3, FrameHolder::Image2};
    int resized = 0;
    for (const FrameHolder holder : shown) {
        SCOPED_TRACE(HolderName(holder));
        const QSize before = controls_.image1->size();
        const int shownBefore = Pixmaps().backgroundsSet;
        std::size_t allocations = 0;
        {
            const AllocationScope scope;
            recorded_.widgets.SetDisplayPicture(holder);
            allocations = scope.Allocations();
        }
        ASSERT_EQ(Pixmaps().backgroundsSet, shownBefore + 1) << "the frame was not shown at once";
        resized += controls_.image1->size() != before;
        EXPECT_EQ(allocations, 0u);
        Settle();
    }
    EXPECT_EQ(resized, 4);
}

}  // namespace
}  // namespace kvirl::testing

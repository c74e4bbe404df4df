// Image1 as the X server shows it: the frames kept there, each shown at the window's scale, the
// row A leaves uncovered, exposures, the requests a tick costs and the failures that end the
// program. Run on a private Xvfb at the scale QT_SCALE_FACTOR gives (1, 1.5 and 2).

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "frames/FramePictures.h"
#include "tests/xcb/PixmapSpy.h"
#include "tests/xcb/XcbWindowFixture.h"

namespace kvirl::testing {
namespace {

// Leftward from the start, a whole cycle and back to the first frame.
constexpr FrameHolder kLeftward[] = {FrameHolder::Image5, FrameHolder::Image4, FrameHolder::Image3,
                                     FrameHolder::Image2, FrameHolder::Image5};

using XcbDisplayTest = XcbWindowFixture;

// The pixmaps of the frames uploaded last, one a holder.
std::vector<xcb_pixmap_t> LastFramesMade() {
    const std::vector<xcb_pixmap_t>& created = Pixmaps().created;
    const std::size_t count = std::min(created.size(), kAllFrameHolders.size());
    return {created.end() - static_cast<std::ptrdiff_t>(count), created.end()};
}

// Pixel (x, y) of the drawn picture, as 0xRRGGBB.
QRgb DrawnPixel(const FramePicture& picture, int x, int y) {
    const Rgb rgb = picture.PixelAt(x, y);
    return qRgb(rgb.red, rgb.green, rgb.blue);
}

TEST_F(XcbDisplayTest, BeforeTheFirstTickTheDisplayShowsTheWindowsColour) {
    const QRect display = DisplayOnServer();
    for (const QRgb pixel : ReadBack(display)) ASSERT_EQ(pixel, WindowColour());
}

// No widget has a native window of its own, Image1 neither: the one X window in the
// top-level's is the one the display made.
TEST_F(XcbDisplayTest, OnlyTheDisplaysOwnWindowIsInTheTopLevels) {
    for (const QWidget* control : window_.findChildren<QWidget*>()) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(control->internalWinId(), 0u);
    }
    EXPECT_EQ(ChildWindows().size(), 1u);
}

// Image1 takes each picture's size, as the layout and assistive tools see it; the display's
// X window stays at Image1's corner with the largest picture's size, whatever frame it shows.
TEST_F(XcbDisplayTest, ImageOneTakesEachPicturesSizeTheDisplaysWindowTheLargest) {
    const auto corner = static_cast<int>(std::lround(8 * Ratio()));
    const QRect onServer(QPoint(corner, corner), DeviceSize(QSize(182, 163), Ratio()));
    for (const FrameHolder holder : kLeftward) {
        SCOPED_TRACE(HolderName(holder));
        TickAndSettle();
        EXPECT_EQ(controls_.image1->geometry(), QRect(QPoint(8, 8), PictureOf(holder).size()));
        EXPECT_EQ(DisplayOnServer(), onServer);
    }
}

// The display's pixels on the server that differ from `holder`'s picture at the window's scale
// r: device pixel (x, y) shows picture pixel (x / r, y / r) rounded down, the four colours and
// the outlines as drawn, no pixel blended; below A's last row, the rows it leaves uncovered
// show the window's colour. `uncovered` is how many of those there are.
int WrongPixels(XcbWindowFixture& fixture, FrameHolder holder, int* uncovered = nullptr) {
    const double r = fixture.Ratio();
    const QRect display = fixture.DisplayOnServer();
    const QRect largest(display.topLeft(), DeviceSize(QSize(182, 163), r));
    const std::vector<QRgb> shown = fixture.ReadBack(largest);
    if (shown.size() != static_cast<std::size_t>(largest.width() * largest.height())) return -1;
    const FramePicture drawn = DrawFramePicture(holder);
    int wrong = 0;
    int below = 0;
    for (int y = 0; y < largest.height(); ++y) {
        for (int x = 0; x < largest.width(); ++x) {
            const QRgb pixel = shown[static_cast<std::size_t>(y * largest.width() + x)];
            const int fromX = static_cast<int>(std::floor(x / r));
            const int fromY = static_cast<int>(std::floor(y / r));
            if (fromY < drawn.Height()) {
                wrong += pixel != DrawnPixel(drawn, fromX, fromY);
            } else {
                ++below;
                wrong += pixel != fixture.WindowColour();
            }
        }
    }
    if (uncovered != nullptr) *uncovered = below;
    return wrong;
}

// The holder whose picture the display has.
FrameHolder ShownHolder(const Controls& controls) {
    for (const FrameHolder holder : kAllFrameHolders) {
        if (controls.Holder(holder)->Picture().cacheKey() ==
            controls.image1->Picture().cacheKey()) {
            return holder;
        }
    }
    ADD_FAILURE() << "the display shows none of the holders' pictures";
    return FrameHolder::Image2;
}

TEST_F(XcbDisplayTest, EachFrameShowsItsPictureScaledNearestNeighbour) {
    for (const FrameHolder holder : kLeftward) {
        SCOPED_TRACE(HolderName(holder));
        TickAndSettle();
        int uncovered = 0;
        EXPECT_EQ(WrongPixels(*this, holder, &uncovered), 0);
        EXPECT_EQ(uncovered > 0, holder == FrameHolder::Image2);
    }
}

// Another client may read the screen between any two of a tick's requests: at every step the
// display shows one of the four frames whole, the ticks that resize it included.
TEST_F(XcbDisplayTest, BetweenAFramesRequestsTheDisplayShowsAWholeFrame) {
    TickAndSettle();
    int steps = 0;
    int broken = 0;
    Pixmaps().betweenRequests = [&] {
        ++steps;
        Sync();
        bool whole = false;
        for (const FrameHolder holder : kAllFrameHolders) whole |= WrongPixels(*this, holder) == 0;
        broken += !whole;
    };
    for (int i = 0; i < 5; ++i) TickAndSettle();
    Pixmaps().betweenRequests = nullptr;
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(broken, 0);
}

TEST_F(XcbDisplayTest, AnExposureIsRepaintedWithTheTicksHeld) {
    TickAndSettle();
    TickAndSettle();
    const QRect whole(QPoint(0, 0), DeviceSize(window_.size(), Ratio()));
    const std::vector<QRgb> before = ReadBack(whole);

    // Another client's window over the whole of Kvirl's, then gone.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t cover = xcb_generate_id(other);
    const std::uint32_t values[] = {screen->black_pixel, 1};
    const QPoint origin = window_.mapToGlobal(QPoint(0, 0)) * Ratio();
    xcb_create_window(other, XCB_COPY_FROM_PARENT, cover, screen->root,
                      static_cast<std::int16_t>(origin.x()), static_cast<std::int16_t>(origin.y()),
                      static_cast<std::uint16_t>(whole.width()),
                      static_cast<std::uint16_t>(whole.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(other, cover);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    Settle();
    ASSERT_NE(ReadBack(whole), before) << "the covering window did not cover";
    xcb_destroy_window(other, cover);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_disconnect(other);

    Settle();
    EXPECT_EQ(ReadBack(whole), before);
}

// The top-level's X window destroyed and made anew, as Qt does when the window goes to a screen
// of another X screen: QWindow destroys and creates its platform window, then its screenChanged
// gives the widget its new X window.
void RecreateTopLevel(QWidget& window) {
    QWindow* handle = window.windowHandle();
    handle->destroy();
    handle->create();
    handle->setVisible(true);
    emit handle->screenChanged(handle->screen());
}

TEST_F(XcbDisplayTest, TheTopLevelsXWindowMadeAnewHasTheDisplayAgain) {
    TickAndSettle();
    const QRect shown = DisplayOnServer();
    const std::vector<QRgb> before = ReadBack(shown);
    const WId old = window_.winId();
    const std::vector<xcb_pixmap_t> oldFrames = LastFramesMade();
    RecreateTopLevel(window_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    Settle();
    ASSERT_NE(window_.winId(), old);
    ASSERT_EQ(DisplayOnServer(), shown);
    EXPECT_EQ(ReadBack(shown), before);
    // The frames made for the old window are gone from the X server.
    for (const xcb_pixmap_t pixmap : oldFrames) EXPECT_FALSE(IsOnServer(connection_, pixmap));
    // And the next frames come on it.
    for (int i = 0; i < 4; ++i) {
        TickAndSettle();
        EXPECT_EQ(WrongPixels(*this, ShownHolder(controls_)), 0);
    }
}

// The display's frames are paced with the window's repaints: at the fastest period it shows no
// more frames than the screen refreshes.
TEST_F(XcbDisplayTest, FastTicksShowAtMostOneFrameARefresh) {
    const int shownBefore = Pixmaps().backgroundsSet;
    const double refreshHz =
        window_.screen()->refreshRate() >= 1 ? window_.screen()->refreshRate() : 60;
    std::minstd_rand pauses;
    QElapsedTimer ticking;
    ticking.start();
    int ticks = 0;
    while (ticking.elapsed() < 500) {
        DeliverTick(*controls_.timer1);
        ++ticks;
        QCoreApplication::processEvents();
        // After every third tick or so, at no fixed place in the cycle of four frames, so that
        // the moments the repaints are let through fall on all four.
        if (pauses() % 3 == 0) QTest::qSleep(1);
    }
    const double seconds = static_cast<double>(ticking.nsecsElapsed()) / 1e9;
    const int shown = Pixmaps().backgroundsSet - shownBefore;
    EXPECT_LE(shown, seconds * refreshHz + 2);
    EXPECT_GE(shown, 5) << "the display was hardly shown at all";
    EXPECT_GT(ticks, 4 * shown) << "too few ticks to show any pacing";
    // The last frame given is the one on the screen once the ticks stop.
    Settle();
    EXPECT_EQ(WrongPixels(*this, ShownHolder(controls_)), 0);
}

// The requests one tick and its paced repaint send, counted from the sequence numbers of two
// requests that do nothing, one before the tick and one after its repaint.
TEST_F(XcbDisplayTest, RequestsOfATick) {
    // A whole cycle first: the label shows "80" from then on, and every frame has been shown.
    for (int i = 0; i < 4; ++i) TickAndSettle();
    // Leftward from A: D, C, B, A, D... with the size kept, grown and shrunk.
    std::map<std::string, std::vector<unsigned int>> counts;
    for (int i = 0; i < 8; ++i) {
        const int before = controls_.image1->height();
        const unsigned int first = xcb_no_operation(connection_).sequence;
        TickAndSettle();
        const unsigned int last = xcb_no_operation(connection_).sequence;
        const int after = controls_.image1->height();
        const char* kind = after == before ? "same size" : after > before ? "grown" : "shrunk";
        counts[kind].push_back(last - first - 1);
    }
    // GetInputFocus round trips of Settle(), one each, between the two.
    for (auto& [kind, sent] : counts) {
        for (unsigned int& count : sent) --count;
    }
    // The background set and the clear, whatever the size: Image1 growing or shrinking is no
    // native window resized and, shown by nothing of Qt's, repaints nothing.
    const std::map<std::string, std::vector<unsigned int>> expected = {
        {"same size", {2, 2, 2, 2}}, {"grown", {2, 2}}, {"shrunk", {2, 2}}};
    EXPECT_EQ(counts, expected);
}

// An X error on a frame's request comes back as an event; it ends the program, the request
// named. Here another client frees the frames' pixmaps, so the next tick sets a pixmap that no
// longer is. The connection has sent more than 65536 requests by then, as a program that has run
// a while has: the error's own 16-bit sequence number is the request's no longer.
TEST_F(XcbDisplayTest, AnXErrorOnAFramesRequestFailsTheWindow) {
    for (int i = 0; i < 65536; ++i) xcb_no_operation(connection_);
    Sync();
    TickAndSettle();
    QSignalSpy failed(&binding_, &FormBinding::failed);
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    for (const xcb_pixmap_t pixmap : Pixmaps().created) xcb_free_pixmap(other, pixmap);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_disconnect(other);
    Pixmaps().created.clear();

    TickAndSettle();
    ASSERT_TRUE(failed.wait(1'000) || failed.size() == 1);
    EXPECT_EQ(failed.at(0).at(0).toString(),
              "ChangeWindowAttributes (showing a frame in Image1) failed: BadPixmap");
}

// On a screen of another pixel ratio the frames are uploaded again at its ratio and the
// display's window made at its device size: run on an X server with two monitors, of ratios 1 and
// 2 (on_two_screens.py), the window moved from the first to the second. (Qt keeps the top-level's
// device size there, which leaves it too small to read the display back whole.)
using XcbScreenChangeTest = XcbWindowFixture;

TEST_F(XcbScreenChangeTest, OnAScreenOfAnotherRatioTheFramesAreMadeAgainAtItsScale) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(window_.screen(), screens[0]);
    ASSERT_EQ(Ratio(), 1.0);
    TickAndSettle();
    QSignalSpy failed(&binding_, &FormBinding::failed);
    const std::vector<xcb_pixmap_t> uploadedAtOne = LastFramesMade();
    const std::size_t uploaded = Pixmaps().created.size();
    QScreen* other = screens[1];
    ASSERT_NE(other->devicePixelRatio(), Ratio());
    window_.windowHandle()->setScreen(other);
    window_.move(other->geometry().topLeft());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ratio() == other->devicePixelRatio(); }, 5'000));
    Settle();
    EXPECT_EQ(Pixmaps().created.size(), uploaded + kAllFrameHolders.size());
    for (const xcb_pixmap_t pixmap : uploadedAtOne) EXPECT_FALSE(IsOnServer(connection_, pixmap));
    const auto corner = static_cast<int>(std::lround(8 * Ratio()));
    EXPECT_EQ(DisplayOnServer(),
              QRect(QPoint(corner, corner), DeviceSize(QSize(182, 163), Ratio())));
    const int shownBefore = Pixmaps().backgroundsSet;
    for (int i = 0; i < 4; ++i) TickAndSettle();
    EXPECT_EQ(Pixmaps().backgroundsSet, shownBefore + 4);
    EXPECT_EQ(failed.size(), 0);
}

// A request of the display's, as its frames are uploaded or its window made, that the X server
// refuses ends the program, the request named.
struct Refused {
    const char* request;
    bool PixmapSpy::*refuseNext;
    const char* message;
};

class XcbRefusalTest : public ::testing::TestWithParam<Refused> {};

TEST_P(XcbRefusalTest, ARequestTheServerRefusesFailsTheWindowNamingIt) {
    RecordedWindow recorded;
    QSignalSpy failed(&recorded.binding, &FormBinding::failed);
    ASSERT_TRUE(recorded.binding.Start());
    Pixmaps().*GetParam().refuseNext = true;
    recorded.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&recorded.window));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, XcbRefusalTest,
    ::testing::Values(Refused{"CreatePixmap", &PixmapSpy::refuseNextPixmap,
                              "CreatePixmap (the picture of Image2) failed: BadValue"},
                      Refused{"CreateWindow", &PixmapSpy::refuseNextWindow,
                              "CreateWindow (the display's window) failed: BadValue"},
                      Refused{"MapWindow", &PixmapSpy::refuseNextMap,
                              "MapWindow (the display's window) failed: BadWindow"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return info.param.request; });

// The frames' pixmaps go with the window: none is left on the X server, whose connection, Qt's,
// lasts as long as the program.
TEST(XcbLifetimeTest, TheWindowGoneLeavesNoneOfItsPixmapsOnTheServer) {
    const std::size_t madeBefore = Pixmaps().created.size();
    {
        RecordedWindow recorded;
        ASSERT_TRUE(recorded.binding.Start());
        recorded.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&recorded.window));
    }
    ASSERT_EQ(Pixmaps().created.size(), madeBefore + kAllFrameHolders.size());
    const std::vector<xcb_pixmap_t> made = LastFramesMade();
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    for (const xcb_pixmap_t pixmap : made) EXPECT_FALSE(IsOnServer(connection, pixmap)) << pixmap;
}

}  // namespace
}  // namespace kvirl::testing

// What the display shows: the holders' very pictures, at their own size, decoded once and never
// changed.

#include <QImage>
#include <QPaintEvent>
#include <set>

#include "frames/FramePictures.h"
#include "tests/window/WindowFixture.h"

namespace kvirl::testing {
namespace {

using DisplayTest = WindowFixture;

// The palette's Window role is the colour Qt fills a plain window with, so a pixel that no control
// covers must have it.
QColor WindowBackground(const QWidget& window) {
    return window.palette().color(QPalette::Window);
}

TEST_F(DisplayTest, FirstTickFillsTheEmptyDisplayAndLabel) {
    EXPECT_TRUE(controls_.image1->Picture().isNull());
    EXPECT_EQ(controls_.label1->text(), "");
    Tick();
    // Copies of a QPixmap that share their pixels have the same cacheKey, so equal keys prove
    // sharing, where equal pixels would also pass for a second decoded copy.
    EXPECT_EQ(controls_.image1->Picture().cacheKey(),
              controls_.Holder(FrameHolder::Image5)->Picture().cacheKey());
    EXPECT_EQ(controls_.label1->text(), "80");
}

TEST_F(DisplayTest, DisplaySharesTheHoldersPicturesAndTakesTheirSize) {
    // Leftward from the start: Image5, Image4, Image3, Image2, then Image5 again.
    struct Shown {
        FrameHolder holder;
        QSize size;
    };
    // The fifth entry closes the cycle and makes the display grow back from 162 rows to 163, so
    // the size is checked in both directions.
    const Shown sequence[] = {{FrameHolder::Image5, {182, 163}},
                              {FrameHolder::Image4, {182, 163}},
                              {FrameHolder::Image3, {182, 163}},
                              {FrameHolder::Image2, {182, 162}},
                              {FrameHolder::Image5, {182, 163}}};
    for (const Shown& shown : sequence) {
        SCOPED_TRACE(HolderName(shown.holder));
        Tick();
        EXPECT_EQ(controls_.image1->Picture().cacheKey(),
                  controls_.Holder(shown.holder)->Picture().cacheKey());
        // Only the size follows the picture; the top left corner stays at (8, 8).
        EXPECT_EQ(controls_.image1->geometry(), QRect(QPoint(8, 8), shown.size));
    }
}

TEST_F(DisplayTest, ShowingAUncoversOneRowOfWindowBackground) {
    // Three ticks show Image5, Image4 and Image3, each 163 rows high; the fourth shows Image2 with
    // 162.
    for (int i = 0; i < 3; ++i) Tick();
    ASSERT_EQ(controls_.image1->height(), 163);
    Tick();
    ASSERT_EQ(controls_.image1->height(), 162);

    const QImage screen = window_.grab().toImage();
    // Row 162 of the display, now below A's last row.
    for (int x = 8; x < 8 + 182; x += 15) {
        // The display starts at y 8, so 163 rows end at y 170 and 162 rows at y 169. The row at
        // 170 must have gone back to the background instead of keeping the last row of Image3. The
        // loop samples 13 points, x 8 to 188.
        EXPECT_EQ(screen.pixelColor(x, 8 + 162), WindowBackground(window_)) << "x " << x;
    }
}

TEST_F(DisplayTest, HoldersKeepTheDrawnPicturesIntactAfterManyTicks) {
    for (int i = 0; i < 41; ++i) {
        // 20 ticks turn one way and the remaining 21 the other, so every holder is shown
        // repeatedly in both directions before the comparison.
        if (i == 20) controls_.command2->click();
        Tick();
    }
    for (const FrameHolder holder : kAllFrameHolders) {
        SCOPED_TRACE(HolderName(holder));
        // Drawn afresh here, so the reference cannot have been touched by the ticks.
        const FramePicture drawn = DrawFramePicture(holder);
        const QImage decoded = controls_.Holder(holder)->Picture().toImage();
        ASSERT_EQ(decoded.size(), QSize(drawn.Width(), drawn.Height()));
        // Differences are counted so that a damaged picture gives one failure, not up to 29,666 of
        // them (182 x 163).
        int differences = 0;
        for (int y = 0; y < drawn.Height(); ++y) {
            for (int x = 0; x < drawn.Width(); ++x) {
                const Rgb expected = drawn.PixelAt(x, y);
                // A QColor made from three components is opaque, so a pixel that lost its opacity
                // counts as different too.
                differences +=
                    decoded.pixelColor(x, y) != QColor(expected.red, expected.green, expected.blue);
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

TEST_F(DisplayTest, ShowingTheSamePictureTwiceLeavesTheDisplayUnchanged) {
    Tick();
    Tick();  // Image4
    controls_.command2->click();
    // Taken after the click and before the tick, so only the tick could account for a difference.
    const QImage before = controls_.image1->grab().toImage();
    Tick();  // Image4 again, now turning right
    EXPECT_EQ(controls_.image1->Picture().cacheKey(),
              controls_.Holder(FrameHolder::Image4)->Picture().cacheKey());
    EXPECT_EQ(controls_.image1->grab().toImage(), before);
}

// Notes which widgets of the window paint, and where, while it is installed.
class PaintWatcher : public QObject {
  public:
    explicit PaintWatcher(QWidget& window) : window_(window) {
        // findChildren does not return the window itself, so it gets the filter separately.
        // Widgets created after this point are not watched.
        for (QWidget* widget : window.findChildren<QWidget*>()) widget->installEventFilter(this);
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            painted.insert(widget->objectName().toStdString());
            const QRect rect = static_cast<QPaintEvent*>(event)->rect();
            // The event's rectangle is in the widget's own coordinates; it is mapped to the
            // window's so that areas from different widgets can be joined and compared. It bounds
            // the painted region, so the area may come out too large but not too small.
            paintedArea |= QRect(widget->mapTo(&window_, rect.topLeft()), rect.size());
        }
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }

    std::set<std::string> painted;
    QRegion paintedArea;

  private:
    QWidget& window_;
};

TEST_F(DisplayTest, ATickRepaintsOnlyTheDisplayAndTheLabel) {
    Tick();
    // Lets the paints of the first tick finish before the watcher is installed, or they would be
    // counted with those of the next.
    QTest::qWait(50);
    PaintWatcher watcher(window_);

    Tick();  // Image4, the same size as Image5, and the same label text
    QTest::qWait(50);
    EXPECT_EQ(watcher.painted, (std::set<std::string>{"Image1"}));

    controls_.vScroll1->setFocus();
    QTest::keyClick(controls_.vScroll1, Qt::Key_Down);
    QTest::qWait(50);
    // The key press moves the bar, which may repaint itself; that is not the tick's doing, so it
    // is dropped here.
    watcher.painted.clear();
    watcher.paintedArea = {};
    Tick();  // Image3 with the new period
    Tick();  // Image2, one row shorter: the window repaints the row it uncovers
    QTest::qWait(50);
    EXPECT_EQ(watcher.painted, (std::set<std::string>{"Image1", "Label1", "Form1"}));
    // The display is now 162 rows high, so its geometry is extended by one row at the bottom to
    // take in the row the window repaints.
    const QRegion allowed = QRegion(controls_.image1->geometry().adjusted(0, 0, 0, 1)) |
                            QRegion(controls_.label1->geometry());
    EXPECT_TRUE((watcher.paintedArea - allowed).isEmpty());
}

}  // namespace
}  // namespace kvirl::testing

// Where ShowOnScreen shows a window on a platform that knows the window's frame only once it is
// shown: Qt's offscreen platform, which draws a frame of its own around a top-level window.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <memory>

#include "window/ShowOnScreen.h"

namespace kvirl {
namespace {

class ShowOnScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            GTEST_SKIP() << "the frame is the offscreen platform's";
        }
    }

    // The window, its client area set to `client`, shown by ShowOnScreen.
    QWidget& Shown(const QRect& client) {
        window_ = std::make_unique<QWidget>();
        window_->setGeometry(client);
        ShowOnScreen(*window_);
        EXPECT_NE(window_->frameGeometry(), window_->geometry()) << "the platform drew no frame";
        EXPECT_EQ(window_->size(), client.size());
        return *window_;
    }

    const QRect area_ = QGuiApplication::primaryScreen()->availableGeometry();
    std::unique_ptr<QWidget> window_;
};

TEST_F(ShowOnScreenTest, AWindowThatFitsFrameAndAllStaysWhereItIs) {
    const QRect client(area_.left() + 100, area_.top() + 100, 225, 221);
    EXPECT_EQ(Shown(client).geometry(), client);
}

TEST_F(ShowOnScreenTest, AFramePastTheBottomRightIsMovedInToThatCorner) {
    const QWidget& window = Shown({area_.right() - 224, area_.bottom() - 220, 225, 221});
    EXPECT_EQ(window.frameGeometry().bottomRight(), area_.bottomRight());
}

}  // namespace
}  // namespace kvirl

// The window and its controls as assistive tools read them through Qt's accessibility
// interfaces. What reaches a screen reader over AT-SPI, events included, is checked end to end
// (tests/e2e/kvirl_a11y_e2e.py): offscreen, Qt sends no accessibility events at all.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <vector>

#include "tests/support/HeldTicks.h"
#include "window/ImageBox.h"
#include "window/MainWindow.h"

namespace kvirl::testing {
namespace {

class AccessibilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HoldTicks(*Find<QTimer>("Timer1"));
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    template <typename Control>
    Control* Find(const char* name) {
        auto* control = window_.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    QAccessibleInterface* InterfaceOf(const char* name) {
        return QAccessible::queryAccessibleInterface(Find<QObject>(name));
    }

    void Tick() { DeliverTick(*Find<QTimer>("Timer1")); }

    MainWindow window_;
};

TEST_F(AccessibilityTest, WindowIsAFrameNamedByItsCaption) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&window_);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Квирл");
    EXPECT_EQ(window->text(QAccessible::Description), "Вращающаяся двойная пирамида");
}

TEST_F(AccessibilityTest, WindowListsOnlyTheControlsItShows) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&window_);
    ASSERT_NE(window, nullptr);
    const std::vector<QString> shown = {"Command2", "Command1", "VScroll1", "Label1", "Image1"};
    ASSERT_EQ(window->childCount(), static_cast<int>(shown.size()));
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_EQ(child->object()->objectName(), shown[static_cast<std::size_t>(i)]);
        EXPECT_EQ(window->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), window);
        EXPECT_FALSE(child->state().invisible) << shown[static_cast<std::size_t>(i)].toStdString();
    }
    for (const char* holder : {"Image2", "Image3", "Image4", "Image5"}) {
        SCOPED_TRACE(holder);
        QAccessibleInterface* box = InterfaceOf(holder);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(window->indexOfChild(box), -1);
        EXPECT_TRUE(box->state().invisible);
    }
}

TEST_F(AccessibilityTest, DisplayIsANamedImage) {
    QAccessibleInterface* display = InterfaceOf("Image1");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->role(), QAccessible::Graphic);
    EXPECT_EQ(display->text(QAccessible::Name), "Пирамида");
    EXPECT_EQ(display->text(QAccessible::Description),
              "Двойная пирамида с красными и синими гранями");
    // The holders are image boxes too, but no reader meets them: they stay plain.
    EXPECT_NE(InterfaceOf("Image2")->role(), QAccessible::Graphic);
}

TEST_F(AccessibilityTest, ScrollBarSaysWhatItSets) {
    QAccessibleInterface* bar = InterfaceOf("VScroll1");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ScrollBar);
    EXPECT_EQ(bar->text(QAccessible::Name), "Период, мс");
    EXPECT_EQ(bar->text(QAccessible::Description), "Время между кадрами, от 1 до 120 мс");
    QAccessibleValueInterface* value = bar->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 1);
    EXPECT_EQ(value->maximumValue().toInt(), 120);
    EXPECT_EQ(value->currentValue().toInt(), 80);
}

TEST_F(AccessibilityTest, LabelIsNamedByItsNumber) {
    QAccessibleInterface* label = InterfaceOf("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(QAccessible::Name), "");
    Tick();
    EXPECT_EQ(label->text(QAccessible::Name), "80");
    EXPECT_EQ(label->text(QAccessible::Description), "Время между кадрами в миллисекундах");
}

}  // namespace
}  // namespace kvirl::testing

// The window and its controls as built, against the layout they were designed with (in pixels
// at 15 twips a pixel).

#include <QFontDatabase>
#include <QFontInfo>
#include <algorithm>

#include "tests/window/WindowFixture.h"

namespace kvirl::testing {
namespace {

struct ExpectedControl {
    const char* name;
    // Compared with QObject::inherits, so a subclass of the named class passes as well.
    const char* className;
    QRect geometry;  // empty for the timer
    bool visible;
    const char* text;
};

// clang-format off
const ExpectedControl kExpectedControls[] = {
    {"Command2", "QPushButton",      {112, 184,  73,  25},  true,  "Вправо"},
    {"Command1", "QPushButton",      { 16, 184,  73,  25},  true,  "Влево"},
    {"VScroll1", "QScrollBar",       {200,  24,  17, 185},  true,  ""},
    {"Timer1",   "kvirl::TickTimer", {},                    false, ""},
    {"Label1",   "QLabel",           {192,   0,  41,  17},  true,  ""},
    {"Image5",   "kvirl::ImageBox",  {224, 264, 182, 163},  false, ""},
    {"Image4",   "kvirl::ImageBox",  { 24, 272, 182, 163},  false, ""},
    {"Image3",   "kvirl::ImageBox",  {424,  56, 182, 163},  false, ""},
    {"Image2",   "kvirl::ImageBox",  {424, 248, 182, 162},  false, ""},
    {"Image1",   "kvirl::ImageBox",  {  8,   8, 177, 169},  true,  ""},
};
// clang-format on

using LayoutTest = WindowFixture;

TEST_F(LayoutTest, WindowHasItsCaptionAndFixedClientArea) {
    EXPECT_EQ(window_.objectName(), "Form1");
    EXPECT_EQ(window_.windowTitle(), "Квирл");
    EXPECT_EQ(window_.size(), QSize(225, 221));
    EXPECT_EQ(window_.geometry().topLeft(), QPoint(449, 300));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window_.minimumSize(), QSize(225, 221));
    EXPECT_EQ(window_.maximumSize(), QSize(225, 221));
    QList<QSize> iconSizes = window_.windowIcon().availableSizes();
    // Sorted by width so that the comparison does not depend on the order in which the icon lists
    // its sizes.
    std::sort(iconSizes.begin(), iconSizes.end(),
              [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(iconSizes, (QList<QSize>{{16, 16}, {32, 32}}));
}

TEST_F(LayoutTest, ControlsAreCreatedInOrderWithTheirPlacesAndTexts) {
    // The direct children are taken as QObjects, not only as widgets, so that Timer1 is found in
    // its place in the order.
    const QObjectList children = window_.children();
    // Stops the test on a mismatch, because the loop indexes children by the table's length. It
    // also catches any extra object parented to the window.
    ASSERT_EQ(children.size(), std::size(kExpectedControls));
    for (std::size_t i = 0; i < std::size(kExpectedControls); ++i) {
        const ExpectedControl& expected = kExpectedControls[i];
        const QObject* control = children[static_cast<qsizetype>(i)];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(control->objectName(), expected.name);
        EXPECT_TRUE(control->inherits(expected.className)) << control->metaObject()->className();
        // The timer is not a widget, so the cast gives null and only its name and class are
        // checked.
        if (const auto* widget = qobject_cast<const QWidget*>(control)) {
            EXPECT_EQ(widget->geometry(), expected.geometry);
            EXPECT_EQ(widget->isVisible(), expected.visible);
            // A widget without a text property, such as the scroll bar, returns an invalid
            // QVariant, which converts to the empty string in the table.
            const QVariant text = widget->property("text");
            EXPECT_EQ(text.toString(), expected.text);
        }
    }
}

TEST_F(LayoutTest, HoldersLieOutsideTheClientArea) {
    for (const ImageBox* holder : controls_.holders) {
        // Both rectangles are in the window's client coordinates. One axis outside is enough:
        // Image4 at x 24 lies within the width of 225, but its y of 272 is below the height of
        // 221.
        EXPECT_FALSE(window_.rect().intersects(holder->geometry()))
            << holder->objectName().toStdString();
    }
}

TEST_F(LayoutTest, VisibleControlsNeverOverlapWhateverTheDisplayShows) {
    // The size of the largest picture. It reaches to x 189 and y 170, while Label1 starts at x
    // 192, VScroll1 at x 200 and the buttons at y 184, so a wider or taller picture has little
    // room to spare.
    const QRect largestDisplay(8, 8, 182, 163);
    for (const QWidget* other : std::initializer_list<const QWidget*>{
             controls_.command1, controls_.command2, controls_.vScroll1, controls_.label1}) {
        EXPECT_FALSE(largestDisplay.intersects(other->geometry()))
            << other->objectName().toStdString();
    }
}

TEST_F(LayoutTest, SpeedBarAndTimerStartAtEightyMilliseconds) {
    const QScrollBar* bar = controls_.vScroll1;
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 120);
    EXPECT_EQ(bar->value(), 80);
    EXPECT_EQ(bar->singleStep(), 1) << "an arrow's step";
    EXPECT_EQ(bar->pageStep(), 5) << "a track click's step";
    EXPECT_TRUE(controls_.timer1->isActive());
    // The bar's value is the period in milliseconds, so the timer's interval has to match it from
    // the start; otherwise the speed would jump at the first scroll step.
    EXPECT_EQ(controls_.timer1->interval(), 80);
}

TEST_F(LayoutTest, LabelIsBoldTwelvePointInAFaceWithCyrillic) {
    const QLabel* label = controls_.label1;
    // QFontInfo describes the font Qt really found, whereas label->font() only repeats what was
    // asked for and would hide a substitution.
    const QFontInfo face(label->font());
    EXPECT_EQ(face.pointSize(), 12);
    EXPECT_EQ(face.weight(), QFont::Bold);
    EXPECT_FALSE(face.italic());
    EXPECT_FALSE(face.underline());
    EXPECT_FALSE(face.strikeOut());
    EXPECT_TRUE(QFontDatabase::writingSystems(face.family()).contains(QFontDatabase::Cyrillic))
        << face.family().toStdString();
    EXPECT_TRUE(label->alignment().testFlag(Qt::AlignLeft));
    EXPECT_EQ(label->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(label->autoFillBackground());
    // The label fills its own background, so its colour must equal the window's or a rectangle
    // would show around the number.
    EXPECT_EQ(label->palette().color(label->backgroundRole()),
              window_.palette().color(window_.backgroundRole()));
}

TEST_F(LayoutTest, DisplayStartsEmpty) {
    // The display has its place and size from the layout, but no picture until the first tick
    // gives it one.
    EXPECT_TRUE(controls_.image1->Picture().isNull());
}

}  // namespace
}  // namespace kvirl::testing

/*
 * Runs HasDisplay over a table of platform, X11 and Wayland values and compares its answers.
 */
#include "app/DisplayCheck.h"

#include <gtest/gtest.h>

namespace kvirl {
namespace {

TEST(DisplayCheckTest, NeedsAPlatformOrADisplay) {
    struct Case {
        const char* platform;
        const char* x11;
        const char* wayland;
        bool expected;
    };
    // Empty strings count like null; "offscreen" passes with no display, but "xcb" passes only
    // with the X11 value.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},    {"", "", "", false},
        {nullptr, ":0", nullptr, true},        {nullptr, nullptr, "wayland-0", true},
        {"offscreen", nullptr, nullptr, true}, {"xcb", nullptr, nullptr, false},
        {"xcb", ":1", nullptr, true},
    };
    for (const Case& c : cases) {
        // Streaming a null char pointer is undefined, so the message prints "-" instead.
        EXPECT_EQ(HasDisplay(c.platform, c.x11, c.wayland), c.expected)
            << (c.platform ? c.platform : "-") << " " << (c.x11 ? c.x11 : "-") << " "
            << (c.wayland ? c.wayland : "-");
    }
}

}  // namespace
}  // namespace kvirl

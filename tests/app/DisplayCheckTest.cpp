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
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {nullptr, ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true},
        {"offscreen", nullptr, nullptr, true},
        {"xcb", nullptr, nullptr, false},
        {"xcb", ":1", nullptr, true},
        // Wayland's platforms need a compositor's socket as xcb needs an X server.
        {"wayland", nullptr, nullptr, false},
        {"wayland", nullptr, "", false},
        {"wayland", nullptr, "wayland-0", true},
        {"wayland-egl", nullptr, nullptr, false},
        {"wayland-egl", nullptr, "wayland-1", true},
        // A list of platforms to try in turn, as Qt takes it.
        {"wayland;xcb", nullptr, nullptr, false},
        {"wayland;xcb", ":0", nullptr, true},
        {nullptr, "", "wayland-0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasDisplay(c.platform, c.x11, c.wayland), c.expected)
            << (c.platform ? c.platform : "-") << " " << (c.x11 ? c.x11 : "-") << " "
            << (c.wayland ? c.wayland : "-");
    }
}

}  // namespace
}  // namespace kvirl

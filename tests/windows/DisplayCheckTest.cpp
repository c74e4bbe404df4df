// The display check as the Windows program makes it: Qt's windows platform, the one meant when
// none is named, needs no DISPLAY or WAYLAND_DISPLAY. Wine hands the Linux session's DISPLAY on
// to the programs it runs, which would hide a check that asks for it, so the test clears the
// variables in its own process first.

#include "app/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kvirl {
namespace {

// Sets a variable for one case (empty: removes it, as the C run time of Windows does) and puts
// back what was there.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~ScopedVariable() { Set(old_.c_str()); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void Set(const char* value) {
        if (_putenv_s(name_, value) != 0)
            throw std::runtime_error(std::string("_putenv_s ") + name_);
    }
    const char* name_;
    std::string old_;
};

TEST(WindowsDisplayCheckTest, FindsTheDesktopWithoutAnX11OrWaylandVariable) {
    struct Case {
        std::vector<std::string> arguments;
        const char* qpaPlatform;
        bool expected;
    };
    const Case cases[] = {
        {{}, "", true},
        {{"-platform", "windows"}, "", true},
        {{"-platform", "offscreen"}, "", true},
        {{}, "windows", true},
        // A window system named for its own needs its own display still.
        {{"-platform", "xcb"}, "", false},
        {{}, "wayland", false},
    };
    const ScopedVariable noX11("DISPLAY", "");
    const ScopedVariable noWayland("WAYLAND_DISPLAY", "");
    for (const Case& c : cases) {
        const ScopedVariable platform("QT_QPA_PLATFORM", c.qpaPlatform);
        std::vector<std::string> words = {"Kvirl.exe"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        EXPECT_EQ(HasDisplay(static_cast<int>(words.size()), argv.data()), c.expected)
            << ::testing::PrintToString(c.arguments) << " QT_QPA_PLATFORM=" << c.qpaPlatform;
    }
}

}  // namespace
}  // namespace kvirl

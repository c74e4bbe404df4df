// The main of the Qt test programs: one QApplication for all their tests, on the offscreen
// platform unless another is asked for.

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[]) {
    // Also when CTest lists the tests, which happens without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The start-up guard: while the application object is built, Qt's fatal message for a display it
// cannot reach becomes one line naming the displays tried; once the guard is gone, Qt's own
// handling of a fatal message is back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGlobal>
#include <csignal>

#include "app/StartUpGuard.h"
#include "tests/app/UnservedDisplay.h"

namespace {

TEST(StartUpGuardTest, NamesBothDisplaysWhenNeitherIsServed) {
    const int display = kvirl::testing::UnservedXDisplay();
    const QString wayland =
        QStringLiteral("kvirl-nobody-%1").arg(QCoreApplication::applicationPid());
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("DISPLAY", QStringLiteral(":%1").arg(display));
    environment.insert("WAYLAND_DISPLAY", wayland);
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    QProcess kvirl;
    kvirl.setProcessEnvironment(environment);
    kvirl.start(KVIRL_PROGRAM, {});
    ASSERT_TRUE(kvirl.waitForFinished(10'000)) << "the program did not end by itself";
    const QString errorOutput = QString::fromUtf8(kvirl.readAllStandardError());

    EXPECT_EQ(kvirl.exitStatus(), QProcess::NormalExit) << qPrintable(errorOutput);
    EXPECT_EQ(kvirl.exitCode(), 1);
    const QStringList lines = errorOutput.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("kvirl: cannot open the window on display \":%1\" or "
                                           "Wayland display \"%2\"")
                                .arg(display)
                                .arg(wayland))
        << qPrintable(errorOutput);
}

// A fatal error once the window is up is the program's fault, not the display's: it must abort
// as Qt makes it, with Qt's own text.
TEST(StartUpGuardDeathTest, AFatalMessageOnceTheGuardIsGoneEndsAsQtEndsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            { const kvirl::StartUpGuard guard; }
            qFatal("the window is up and something broke");
        },
        ::testing::KilledBySignal(SIGABRT), "(^|\n)the window is up and something broke\n$");
}

}  // namespace

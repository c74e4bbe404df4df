// The start-up guard: while the application object is built, Qt's fatal message for a display it
// cannot reach becomes one line naming the displays tried; once the guard is gone, Qt's own
// handling of a fatal message is back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <csignal>

#include "app/StartUpGuard.h"
#include "tests/app/UnservedDisplay.h"

namespace {

// Qt reads the X display from its -display option, else from DISPLAY; the line names the one
// Qt tried.
TEST(StartUpGuardTest, NamesBothDisplaysWhenNeitherIsServed) {
    const QString unserved = QStringLiteral(":%1").arg(kvirl::testing::UnservedXDisplay());
    const QString wayland =
        QStringLiteral("kvirl-nobody-%1").arg(QCoreApplication::applicationPid());
    struct Case {
        QStringList arguments;
        QString display;  // DISPLAY's value
        QString named;    // the X display named in the line
    };
    const Case cases[] = {
        {{}, unserved, unserved},
        // Not a display Qt could reach either, were it the one tried.
        {{"-display", unserved}, "kvirl-nowhere:0", unserved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(' ') + " with DISPLAY=" + c.display));
        QTemporaryDir runtimeDir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("DISPLAY", c.display);
        environment.insert("WAYLAND_DISPLAY", wayland);
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        QProcess kvirl;
        kvirl.setProcessEnvironment(environment);
        kvirl.start(KVIRL_PROGRAM, c.arguments);
        ASSERT_TRUE(kvirl.waitForFinished(10'000)) << "the program did not end by itself";
        const QString errorOutput = QString::fromUtf8(kvirl.readAllStandardError());

        EXPECT_EQ(kvirl.exitStatus(), QProcess::NormalExit) << qPrintable(errorOutput);
        EXPECT_EQ(kvirl.exitCode(), 1);
        const QStringList lines = errorOutput.split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), QStringLiteral("kvirl: cannot open the window on display \"%1\" or "
                                               "Wayland display \"%2\"")
                                    .arg(c.named, wayland))
            << qPrintable(errorOutput);
    }
}

// A fatal error once the window is up is the program's fault, not the display's: it must abort
// as Qt makes it, with Qt's own text.
TEST(StartUpGuardDeathTest, AFatalMessageOnceTheGuardIsGoneEndsAsQtEndsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char program[] = "kvirl";
    char* arguments[] = {program, nullptr};
    EXPECT_EXIT(
        {
            { const kvirl::StartUpGuard guard(1, arguments); }
            qFatal("the window is up and something broke");
        },
        ::testing::KilledBySignal(SIGABRT), "(^|\n)the window is up and something broke\n$");
}

}  // namespace

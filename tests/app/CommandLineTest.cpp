// The program's command line, tried as a user would, with and without a display: what it prints
// and the status it ends with. Help and version need no display; anything else is looked at once
// Qt has taken its own options out.

#include <gtest/gtest.h>

#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include "packaging/Identity.h"
#include "tests/app/UnservedDisplay.h"

namespace {

struct Outcome {
    int exitCode;
    QString output;
    QString errorOutput;
};

// Runs the program with no display at all, unless `platform` names one.
Outcome RunKvirl(const QStringList& arguments, const QString& platform = {}) {
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(variable);
    }
    if (!platform.isEmpty()) environment.insert("QT_QPA_PLATFORM", platform);
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    QProcess kvirl;
    kvirl.setProcessEnvironment(environment);
    kvirl.start(KVIRL_PROGRAM, arguments);
    if (!kvirl.waitForFinished(10'000)) {
        kvirl.kill();
        kvirl.waitForFinished();
        ADD_FAILURE() << "the program did not end by itself";
    }
    return {kvirl.exitCode(), QString::fromUtf8(kvirl.readAllStandardOutput()),
            QString::fromUtf8(kvirl.readAllStandardError())};
}

const QString kNoDisplay =
    "kvirl: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";

// Qt's parser refuses an unknown option in the program's language, Russian: the text is Qt's own
// string as Qt's Russian catalogue has it, which the project's scripts install.
QString QtsRefusalOf(const QString& option) {
    QTranslator russian;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!russian.load(QStringLiteral("qtbase_ru"), folder)) {
        ADD_FAILURE() << "no qtbase_ru.qm in " << qPrintable(folder)
                      << " (qt6-translations-l10n has it)";
    }
    const QString text = russian.translate("QCommandLineParser", "Unknown option '%1'.");
    EXPECT_FALSE(text.isEmpty()) << "qtbase_ru.qm does not translate Qt's unknown option";
    return "Kvirl: " + text.arg(option) + "\n";
}

TEST(CommandLineTest, AnswersOrRefusesEachCommandLine) {
    struct Case {
        QStringList arguments;
        QString platform;
        int exitCode;
        QString output;       // the start of what it prints on standard output
        QString errorOutput;  // its last line on standard error
        bool alone = true;    // whether that is its only line there
    };
    const QString version = QStringLiteral("Kvirl %1\n").arg(kvirl::identity::kVersion);
    const QString usage = QStringLiteral("Usage: %1 [options]\n").arg(KVIRL_PROGRAM);
    // An X display named on the command line counts as a display; as nobody serves it, the
    // window cannot open there, and the program says which display it tried.
    const QString unserved = QStringLiteral(":%1").arg(kvirl::testing::UnservedXDisplay());
    const QString cannotOpen = "kvirl: cannot open the window on display \"" + unserved + "\"\n";
    // clang-format off
    const Case cases[] = {
        {{"--version"},                              {},          0, version, ""},
        {{"-v"},                                     {},          0, version, ""},
        {{"--help"},                                 {},          0, usage, ""},
        {{"--help-all"},                             {},          0, usage, ""},
        {{"-h"},                                     {},          0, usage, ""},
        {{"-platform", "offscreen", "--help"},       {},          0, usage, ""},
        // Without a display only help and version are answered.
        {{},                                         {},          1, "", kNoDisplay},
        {{"--frobnicate"},                           {},          1, "", kNoDisplay},
        {{"-platform", "xcb"},                       {},          1, "", kNoDisplay},
        // Another of Qt's options, whose name begins as -platform's does, chooses no platform.
        {{"-platformtheme", "gtk3"},                 {},          1, "", kNoDisplay},
        // With one, what Qt does not take is refused as Qt's parser refuses it; a word after
        // a single dash is one option, as Qt's own are.
        {{"--frobnicate"},                           "offscreen", 1, "", QtsRefusalOf("frobnicate")},
        {{"-frobnicate"},                            "offscreen", 1, "", QtsRefusalOf("frobnicate")},
        {{"-x"},                                     "offscreen", 1, "", QtsRefusalOf("x")},
        {{"picture.bmp"},                            "offscreen", 1, "",
         "Kvirl: Unexpected argument 'picture.bmp'.\n"},
        // Qt's options choose the display as Qt reads them: after one dash or two, the last
        // -platform winning.
        {{"-platform", "offscreen", "--frobnicate"}, {},          1, "", QtsRefusalOf("frobnicate")},
        {{"--platform", "offscreen", "--frobnicate"},{},          1, "", QtsRefusalOf("frobnicate")},
        {{"-platform", "xcb", "-platform", "offscreen", "--frobnicate"},
                                                     {},          1, "", QtsRefusalOf("frobnicate")},
        {{"-platform", "offscreen", "-platform", "xcb", "--frobnicate"},
                                                     {},          1, "", kNoDisplay},
        {{"-platform", "xcb", "-display", unserved}, {},          1, "", cannotOpen, false},
        {{"-platform", "xcb", "--display", unserved},{},          1, "", cannotOpen, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(' ') + " on " +
                                (c.platform.isEmpty() ? "no display" : c.platform)));
        const Outcome run = RunKvirl(c.arguments, c.platform);
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (c.output.isEmpty()) {
            EXPECT_EQ(run.output, "");
        } else {
            EXPECT_TRUE(run.output.startsWith(c.output)) << qPrintable(run.output);
        }
        if (c.errorOutput.isEmpty()) {
            EXPECT_EQ(run.errorOutput, "");
            continue;
        }
        const QStringList lines = run.errorOutput.split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last() + '\n', c.errorOutput) << qPrintable(run.errorOutput);
        EXPECT_TRUE(run.errorOutput.endsWith('\n')) << qPrintable(run.errorOutput);
        if (c.alone) {
            EXPECT_EQ(lines.size(), 1) << qPrintable(run.errorOutput);
        }
    }
}

TEST(CommandLineTest, HelpListsTheProgramsOptions) {
    const Outcome run = RunKvirl({"--help"});
    EXPECT_TRUE(run.output.contains("A double pyramid turning in a small window\n"));
    EXPECT_TRUE(run.output.contains("-h, --help"));
    EXPECT_TRUE(run.output.contains("-v, --version"));
}

// Qt's own options are Qt's: -platform chooses where the window opens, and counts as a display.
TEST(CommandLineTest, QtsPlatformOptionOpensTheWindowWithoutADisplay) {
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment;
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    QProcess kvirl;
    kvirl.setProcessEnvironment(environment);
    kvirl.start(KVIRL_PROGRAM, {"-platform", "offscreen"});
    ASSERT_TRUE(kvirl.waitForStarted());
    EXPECT_FALSE(kvirl.waitForFinished(1'500)) << "ended: " << kvirl.readAllStandardError().data();
    kvirl.kill();
    kvirl.waitForFinished();
}

}  // namespace

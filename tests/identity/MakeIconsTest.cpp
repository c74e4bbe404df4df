// The icon writer that the build runs, given what it cannot do: each bad run must fail the build
// with a message naming the cause, and leave no file under a finished icon's name.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace {

struct Outcome {
    int exitCode;
    QProcess::ExitStatus exitStatus;
    QString errorOutput;
};

// Runs the writer; with a file size limit, as a full disk would stop its writes, when one is
// given.
Outcome RunMakeIcons(const QStringList& arguments, rlim_t fileSizeLimit) {
    QProcess writer;
    if (fileSizeLimit != RLIM_INFINITY) {
        writer.setChildProcessModifier([fileSizeLimit] {
            // A write past the limit then fails with EFBIG instead of ending the process.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    writer.start(KVIRL_MAKE_ICONS, arguments);
    if (!writer.waitForFinished(30'000)) {
        writer.kill();
        writer.waitForFinished();
        ADD_FAILURE() << "the icon writer did not end";
    }
    return {writer.exitCode(), writer.exitStatus(),
            QString::fromLocal8Bit(writer.readAllStandardError())};
}

TEST(MakeIconsTest, ABadRunFailsNamingItsCauseAndLeavesNoFinishedFile) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString out = work.filePath("icons");
    struct Case {
        const char* what;
        QStringList arguments;
        std::function<void()> prepare;
        QStringList named;  // what the message names
        QStringList left;   // what is in the output folder afterwards
        rlim_t fileSizeLimit = RLIM_INFINITY;
    };
    const QString underAFile = work.filePath("a-file/icons");
    const Case cases[] = {
        {"no output folder", {}, [] {}, {"usage: "}, {}},
        {"an output folder under a regular file",
         {underAFile, "16"},
         [&] {
             QFile file(work.filePath("a-file"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         {"cannot create", "Not a directory", underAFile},
         {}},
        {"Kvirl.ico is a folder",
         {out, "16"},
         [&] { ASSERT_TRUE(QDir().mkpath(out + "/Kvirl.ico")); },
         {"cannot write " + out + "/Kvirl.ico", "directory"},
         {"Kvirl.ico"}},
        {"Kvirl.ico cannot be written to its end",
         {out, "16"},
         [] {},
         {"cannot write " + out + "/Kvirl.ico", "File too large"},
         {},
         1000},
        {"size abc", {out, "abc"}, [] {}, {"size \"abc\" is not a whole number"}, {}},
        {"size 16px", {out, "16px"}, [] {}, {"size \"16px\" is not a whole number"}, {}},
        {"size 0", {out, "0"}, [] {}, {"size \"0\" is not a whole number of pixels above 0"}, {}},
        {"size -16", {out, "-16"}, [] {}, {"size \"-16\" is not a whole number"}, {}},
        // 24 is a multiple of neither 16 nor 32. The sizes before it are not written either.
        {"size 24 after 16",
         {out, "16", "24"},
         [] {},
         {"size \"24\" is a multiple of no icon"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(out).removeRecursively());
        QFile::remove(work.filePath("a-file"));
        c.prepare();
        const Outcome run = RunMakeIcons(c.arguments, c.fileSizeLimit);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.errorOutput.count('\n'), 1) << qPrintable(run.errorOutput);
        for (const QString& named : c.named) {
            EXPECT_TRUE(run.errorOutput.contains(named)) << qPrintable(run.errorOutput);
        }
        EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  c.left);
    }
}

}  // namespace

// The real kvirl on a Wayland compositor alone, with no X server: Debian's weston on its headless
// backend, drawing with pixman into memory so that weston-screenshooter can take pictures of its
// output (which weston allows only with --debug). The program must open its window there, show
// one frame picture and then another, and say nothing on standard error. The compositor must also
// be able to match the window to the program's desktop entry.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <cstring>
#include <optional>

#include "core/FrameHolder.h"
#include "frames/FramePictures.h"

namespace kvirl {
namespace {

constexpr char kSocketName[] = "wayland-kvirl-test";

std::string Text(const QString& text) {
    return text.toStdString();
}

QString ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The four frame pictures as the program draws them, named by their holders.
struct KnownFrame {
    FrameHolder holder;
    QImage image;
};

std::array<KnownFrame, 4> DrawKnownFrames() {
    std::array<KnownFrame, 4> frames;
    for (std::size_t i = 0; i < kAllFrameHolders.size(); ++i) {
        const FramePicture picture = DrawFramePicture(kAllFrameHolders[i]);
        const QImage image = QImage::fromData(picture.Bytes().data(),
                                              static_cast<int>(picture.Bytes().size()), "BMP");
        frames[i] = {kAllFrameHolders[i], image.convertToFormat(QImage::Format_RGB32)};
    }
    return frames;
}

bool FrameLiesAt(const QImage& shot, const QImage& frame, int left, int top) {
    const auto rowBytes = static_cast<std::size_t>(frame.width()) * 4;
    for (int y = 0; y < frame.height(); ++y) {
        const uchar* shown = shot.constScanLine(top + y) + static_cast<std::ptrdiff_t>(left) * 4;
        if (std::memcmp(shown, frame.constScanLine(y), rowBytes) != 0) return false;
    }
    return true;
}

// Which frame picture the screenshot shows, pixel for pixel, anywhere on the output.
std::optional<FrameHolder> FrameShown(const QImage& shot, const std::array<KnownFrame, 4>& frames) {
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    for (const KnownFrame& frame : frames) {
        for (int top = 0; top + frame.image.height() <= rgb.height(); ++top) {
            for (int left = 0; left + frame.image.width() <= rgb.width(); ++left) {
                if (FrameLiesAt(rgb, frame.image, left, top)) return frame.holder;
            }
        }
    }
    return std::nullopt;
}

// A child process that is killed with the test, should the test itself be killed first.
class Child : public QProcess {
  public:
    Child() {
        setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }
    ~Child() override { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Stop() {
        if (state() == QProcess::NotRunning) return;
        terminate();
        if (!waitForFinished(5'000)) {
            kill();
            waitForFinished(5'000);
        }
    }
};

class WaylandSmokeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runtimeDir_.isValid());
        ASSERT_TRUE(QDir(runtimeDir_.path()).mkdir("shots"));
    }

    QString Path(const QString& name) const { return runtimeDir_.filePath(name); }

    // A desktop session's environment on Wayland alone: a private runtime directory (QTemporaryDir
    // makes it with mode 0700, as Wayland wants), a compositor and no X display.
    QProcessEnvironment SessionEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET"}) {
            environment.remove(name);
        }
        environment.insert("XDG_RUNTIME_DIR", runtimeDir_.path());
        environment.insert("WAYLAND_DISPLAY", kSocketName);
        return environment;
    }

    // Starts weston and waits for its socket; says why when it cannot.
    std::optional<std::string> StartWeston() {
        const QString weston = QStandardPaths::findExecutable("weston");
        if (weston.isEmpty()) return "weston is not installed (scripts/install-deps installs it)";
        QProcessEnvironment environment = SessionEnvironment();
        environment.remove("WAYLAND_DISPLAY");
        weston_.setProcessEnvironment(environment);
        weston_.setStandardOutputFile(Path("weston.out"));
        weston_.setStandardErrorFile(Path("weston.out"), QIODevice::Append);
        weston_.start(weston, {"--backend=headless-backend.so", "--use-pixman", "--debug",
                               "--no-config", "--idle-time=0", "--width=640", "--height=480",
                               QStringLiteral("--socket=%1").arg(kSocketName),
                               "--log=" + Path("weston.log")});
        if (!weston_.waitForStarted(10'000))
            return "weston did not start: " + Text(weston_.errorString());
        const QDeadlineTimer deadline(20'000);
        while (!QFile::exists(Path(kSocketName))) {
            if (weston_.waitForFinished(50) || deadline.hasExpired()) {
                return "weston ended or offered no socket; its log:\n" +
                       Text(ReadFile(Path("weston.log"))) + Text(ReadFile(Path("weston.out")));
            }
        }
        return std::nullopt;
    }

    // `variables` are NAME=value settings for the program's environment besides the session's.
    void StartKvirl(const QStringList& variables = {}) {
        QProcessEnvironment environment = SessionEnvironment();
        for (const QString& variable : variables) {
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        }
        kvirl_.setProcessEnvironment(environment);
        kvirl_.setStandardOutputFile(Path("kvirl.out"));
        kvirl_.setStandardErrorFile(Path("kvirl.err"));
        kvirl_.start(KVIRL_PROGRAM, {});
        ASSERT_TRUE(kvirl_.waitForStarted(10'000)) << Text(kvirl_.errorString());
    }

    // A picture of weston's whole output, taken by weston's own screenshot client.
    QImage Screenshot() {
        Child shooter;
        const QDir shots(Path("shots"));
        shooter.setProcessEnvironment(SessionEnvironment());
        shooter.setWorkingDirectory(shots.path());
        shooter.setProcessChannelMode(QProcess::MergedChannels);
        shooter.start("weston-screenshooter", {});
        if (!shooter.waitForFinished(10'000) || shooter.exitCode() != 0) {
            ADD_FAILURE() << "weston-screenshooter failed: " << Text(shooter.errorString()) << "\n"
                          << shooter.readAll().toStdString();
            return {};
        }
        QImage shot;
        for (const QString& name : shots.entryList({"*.png"}, QDir::Files)) {
            shot.load(shots.filePath(name));
            QFile::remove(shots.filePath(name));
        }
        return shot;
    }

    // Takes screenshots until one shows a frame picture other than `other`.
    std::optional<FrameHolder> WaitForFrameOtherThan(std::optional<FrameHolder> other,
                                                     int timeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && kvirl_.state() == QProcess::Running) {
            const QImage shot = Screenshot();
            if (shot.isNull()) return std::nullopt;
            const std::optional<FrameHolder> shown = FrameShown(shot, frames_);
            if (shown && shown != other) return shown;
            QThread::msleep(20);
        }
        return std::nullopt;
    }

    std::string KvirlReport() const {
        std::string ended;
        if (kvirl_.state() == QProcess::NotRunning) {
            ended = kvirl_.exitStatus() == QProcess::CrashExit
                        ? "kvirl has crashed\n"
                        : "kvirl has ended with status " + std::to_string(kvirl_.exitCode()) + "\n";
        }
        return ended + "kvirl's standard error:\n" + Text(ReadFile(Path("kvirl.err"))) +
               "weston's log:\n" + Text(ReadFile(Path("weston.log")));
    }

    const std::array<KnownFrame, 4> frames_ = DrawKnownFrames();
    QTemporaryDir runtimeDir_;
    // Declared after the directory, so that they end before it is removed.
    Child weston_;
    Child kvirl_;
};

TEST_F(WaylandSmokeTest, TheWindowOpensAndTurnsOnAWaylandCompositorAlone) {
    const std::optional<std::string> westonFailure = StartWeston();
    if (westonFailure) FAIL() << *westonFailure;
    StartKvirl();

    const std::optional<FrameHolder> first = WaitForFrameOtherThan(std::nullopt, 30'000);
    ASSERT_TRUE(first) << "no frame picture on the screen\n" << KvirlReport();
    const std::optional<FrameHolder> second = WaitForFrameOtherThan(first, 10'000);
    ASSERT_TRUE(second) << "the picture stays " << HolderName(*first) << "\n" << KvirlReport();

    ASSERT_EQ(kvirl_.state(), QProcess::Running) << KvirlReport();
    kvirl_.Stop();
    EXPECT_EQ(Text(ReadFile(Path("kvirl.err"))), "") << "kvirl's standard error";
}

// A Wayland compositor knows a window's desktop entry, and so its name and icon in the task
// list, by the app_id the window asks for: the desktop file's name without ".desktop". The
// program's requests are read as libwayland logs them with WAYLAND_DEBUG.
TEST_F(WaylandSmokeTest, TheWindowsAppIdIsTheDesktopFilesName) {
    ASSERT_TRUE(QFile::exists(KVIRL_DESKTOP_FILE)) << KVIRL_DESKTOP_FILE;
    const std::optional<std::string> westonFailure = StartWeston();
    if (westonFailure) FAIL() << *westonFailure;
    StartKvirl({"WAYLAND_DEBUG=1"});

    static const QRegularExpression request(R"re(-> xdg_toplevel@\d+\.set_app_id\("([^"]*)"\))re");
    QRegularExpressionMatch asked;
    const QDeadlineTimer deadline(30'000);
    while (!asked.hasMatch() && !deadline.hasExpired() && kvirl_.state() == QProcess::Running) {
        QThread::msleep(50);
        asked = request.match(ReadFile(Path("kvirl.err")));
    }
    ASSERT_TRUE(asked.hasMatch()) << "the window asked for no app_id\n" << KvirlReport();
    EXPECT_EQ(Text(asked.captured(1)), Text(QFileInfo(KVIRL_DESKTOP_FILE).completeBaseName()));
}

}  // namespace
}  // namespace kvirl

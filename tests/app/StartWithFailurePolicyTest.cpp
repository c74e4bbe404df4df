// Starting with a failure policy: every failure of what was started reaches the policy once,
// with its message: one failed() says while it starts or later, and one its Start() throws, as
// a timer that cannot be started does.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/StartWithFailurePolicy.h"
#include "core/FatalError.h"

namespace {

// How the started thing's Start() goes.
enum class StartGoes { Well, FailsBySignal, Throws };

// Something started as the program's window is, whose Start() goes as it is told.
class Scripted : public QObject {
    Q_OBJECT

  public:
    explicit Scripted(StartGoes goes) : goes_(goes) {}

    bool Start() {
        switch (goes_) {
            case StartGoes::Well:
                return true;
            case StartGoes::FailsBySignal:
                emit failed("loading the picture of Image5 failed");
                return false;
            case StartGoes::Throws:
                throw kvirl::FatalError("timerfd_create: Too many open files");
        }
        return false;
    }

  signals:
    void failed(const QString& message);

  private:
    StartGoes goes_;
};

TEST(StartWithFailurePolicyTest, EachFailureReachesThePolicyOnce) {
    struct Case {
        StartGoes goes;
        bool started;
        QStringList heard;  // what the policy was given by the end of the start
    };
    const Case cases[] = {
        {StartGoes::Well, true, {}},
        {StartGoes::FailsBySignal, false, {"loading the picture of Image5 failed"}},
        {StartGoes::Throws, false, {"timerfd_create: Too many open files"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.goes));
        Scripted scripted(c.goes);
        QStringList heard;
        const bool started = kvirl::StartWithFailurePolicy(
            scripted, [&heard](const QString& message) { heard << message; });
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(heard, c.heard);
    }
}

// Once started, a failure of the running window reaches the policy too.
TEST(StartWithFailurePolicyTest, AFailureAfterTheStartReachesThePolicy) {
    Scripted scripted(StartGoes::Well);
    QStringList heard;
    ASSERT_TRUE(kvirl::StartWithFailurePolicy(
        scripted, [&heard](const QString& message) { heard << message; }));
    emit scripted.failed("SetPeriodText: refused by the test");
    EXPECT_EQ(heard, QStringList{"SetPeriodText: refused by the test"});
}

}  // namespace

#include "StartWithFailurePolicyTest.moc"

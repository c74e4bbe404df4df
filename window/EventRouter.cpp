#include "window/EventRouter.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>

#include "core/FatalError.h"
#include "window/TickTimer.h"

namespace kvirl {

namespace {

// On these platforms nobody could dismiss a message box, so it would hang the program.
bool IsHeadless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

}  // namespace

EventRouter::EventRouter(QWidget& window, const Controls& controls, Form1& form)
    : window_(window), timer_(controls.timer1), form_(form) {
    connect(controls.command1, &QPushButton::clicked, this,
            [this] { Deliver<&Form1::HandleLeftClick>(); });
    connect(controls.command2, &QPushButton::clicked, this,
            [this] { Deliver<&Form1::HandleRightClick>(); });
    connect(controls.timer1, &TickTimer::timeout, this,
            [this] { Deliver<&Form1::HandleTimerTick>(); });
    connect(controls.timer1, &TickTimer::failed, this, [this](const QString& message) {
        AtEdge([&message] { throw FatalError(message.toStdString()); });
    });
    // With tracking off, valueChanged comes only for a settled value: an arrow or track click,
    // a key step, or the release of a dragged thumb.
    connect(controls.vScroll1, &QScrollBar::valueChanged, this,
            [this] { Deliver<&Form1::HandleSpeedChange>(); });
}

void EventRouter::Fail(const std::exception& error) {
    failed_ = true;
    timer_->stop();
    std::fprintf(stderr, "kvirl: fatal error: %s\n", error.what());
    std::fflush(stderr);
    if (!IsHeadless()) {
        QMessageBox::critical(
            &window_, window_.windowTitle(),
            QStringLiteral("Неустранимая ошибка: %1").arg(QString::fromUtf8(error.what())));
    }
    // Queued, so that it also ends a loop that has not started yet.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
}

}  // namespace kvirl

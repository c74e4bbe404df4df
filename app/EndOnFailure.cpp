/*
 * Reports a failure on standard error before the message box, whose critical() blocks until it is
 * dismissed, and asks for the event loop's end last.
 */
#include "app/EndOnFailure.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace kvirl {

namespace {

// On these platforms nobody could dismiss a message box, so it would hang the program.
bool SomebodyCanSeeTheScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

void EndOnFailure(QWidget& window, const QString& message) {
    std::fprintf(stderr, "kvirl: fatal error: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    if (SomebodyCanSeeTheScreen()) {
        QMessageBox::critical(&window, window.windowTitle(),
                              QStringLiteral("Неустранимая ошибка: %1").arg(message));
    }
    // Does nothing when no event loop is running.
    QCoreApplication::exit(EXIT_FAILURE);
}

FailurePolicy ProgramFailurePolicy(QWidget& window) {
    // Holds a reference, so the policy must not be called once the window is gone.
    return [&window](const QString& message) { EndOnFailure(window, message); };
}

}  // namespace kvirl

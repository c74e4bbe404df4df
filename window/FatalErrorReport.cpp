#include "window/FatalErrorReport.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>

namespace kvirl {

namespace {

// On these platforms nobody could dismiss a message box, so it would hang the program.
bool IsHeadless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

}  // namespace

void ReportFatalErrorAndQuit(QWidget* window, const char* message) {
    std::fprintf(stderr, "kvirl: fatal error: %s\n", message);
    std::fflush(stderr);
    if (!IsHeadless()) {
        QMessageBox::critical(
            window, QStringLiteral("Квирл"),
            QStringLiteral("Неустранимая ошибка: %1").arg(QString::fromUtf8(message)));
    }
    // Queued, so that it also ends a loop that has not started yet.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
}

}  // namespace kvirl

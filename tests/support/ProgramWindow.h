#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include "window/MainWindow.h"

namespace kvirl::testing {

// The program's window, started. A failure ends the process at once with its message: a soak or
// a benchmark has nothing to go on with.
struct ProgramWindow {
    ProgramWindow() {
        QObject::connect(&window, &MainWindow::failed, [](const QString& message) {
            qFatal("kvirl: fatal error: %s", qUtf8Printable(message));
        });
        window.Start();
    }

    MainWindow window;
};

}  // namespace kvirl::testing

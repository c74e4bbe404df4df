#pragma once

#include <QString>
#include <QtGlobal>

#include "app/StartWithFailurePolicy.h"
#include "window/MainWindow.h"

namespace kvirl::testing {

// The program's window, started as the program starts it, in a soak test or a benchmark that has
// made its application object already. A failure ends the process at once with its message
// (qFatal), where the program would end its event loop (EndOnFailure): these drive loops of their
// own (processEvents, QEventLoop, qWait), which ending the application's loop would not stop, so
// a stopped window would go on being measured; and nobody is there to dismiss a message box.
struct ProgramWindow {
    ProgramWindow() {
        StartWithFailurePolicy(window, [](const QString& message) {
            qFatal("kvirl: fatal error: %s", qUtf8Printable(message));
        });
    }

    MainWindow window;
};

}  // namespace kvirl::testing

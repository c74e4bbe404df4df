#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include "window/FormBinding.h"
#include "window/FormWindow.h"
#include "window/WidgetSpinView.h"

namespace kvirl::testing {

// The program's window put together as the program does it, the form object bound to the real
// controls and Timer1 started. A failure ends the process at once with its message: a soak or a
// benchmark has nothing to go on with.
struct ProgramWindow {
    ProgramWindow() {
        QObject::connect(&binding, &FormBinding::failed, [](const QString& message) {
            qFatal("kvirl: fatal error: %s", qUtf8Printable(message));
        });
        binding.Start();
    }

    FormWindow window;
    WidgetSpinView view{window.controls()};
    FormBinding binding{window, view};
};

}  // namespace kvirl::testing

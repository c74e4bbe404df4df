#pragma once

#include "tests/support/RecordingView.h"
#include "window/FormBinding.h"
#include "window/FormWindow.h"
#include "window/WidgetSpinView.h"

namespace kvirl::testing {

// The program's window put together as MainWindow puts it together, but with a recording view
// between the form object and the controls: every control operation is written down before the
// real view carries it out, and the one named in view.failing fails instead. Not started.
struct RecordedWindow {
    FormWindow window;
    WidgetSpinView widgets{window.controls()};
    RecordingView view{&widgets};
    FormBinding binding{window, view};
};

}  // namespace kvirl::testing

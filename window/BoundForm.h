#pragma once

#include "core/Form1.h"
#include "window/EventRouter.h"
#include "window/FormWindow.h"

namespace kvirl {

// The form object bound to a built window through a view: the program puts itself together
// here, and so do the tests and benchmarks around a view of their own. Building it puts the
// frame pictures into the holders, routes the window's events to the form object, runs the
// load handler and starts Timer1.
struct BoundForm {
    BoundForm(FormWindow& window, SpinView& view);

    Form1 form;
    EventRouter router;
};

}  // namespace kvirl

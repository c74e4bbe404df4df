#pragma once

#include "window/BoundForm.h"
#include "window/FormWindow.h"
#include "window/WidgetSpinView.h"

namespace kvirl {

// The program's window: Form1 and its controls, with the form object bound to them.
class MainWindow : public FormWindow {
    Q_OBJECT

  public:
    MainWindow() : view_(controls()), bound_(*this, view_) {}

  private:
    WidgetSpinView view_;
    BoundForm bound_;
};

}  // namespace kvirl

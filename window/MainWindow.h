#pragma once

#include <QString>

#include "window/FormBinding.h"
#include "window/FormWindow.h"
#include "window/WidgetSpinView.h"

namespace kvirl {

// The program's window: the controls of FormWindow, the view that carries out the form object's
// operations on them, and the binding that owns the form object and routes the controls' events
// to it. Start() it once whoever answers failed() has connected to it, then show it.
class MainWindow : public FormWindow {
    Q_OBJECT

  public:
    MainWindow();

    // Puts the frame pictures into the holders, runs the load handler and starts Timer1. False
    // if that failed; failed() has then said what failed.
    bool Start();

  signals:
    // A control operation, Timer1 or the repaint pacing failed: the ticks have stopped and no
    // further event reaches the form object. Said once.
    void failed(const QString& message);

  private:
    WidgetSpinView view_{controls()};
    FormBinding binding_{*this, view_};
};

}  // namespace kvirl

#pragma once

#include <QObject>
#include <exception>

#include "core/Form1.h"
#include "window/Controls.h"

class QWidget;

namespace kvirl {

class TickTimer;

// Routes the four control events the program answers to the form object's handlers: the two
// buttons' clicks, Timer1's ticks and VScroll1's settled changes. It is also the edge between
// the event loop and the form object: a handler that fails ends the program, and from then on no
// event reaches the form object. A failure of Timer1 between ticks ends it the same way.
class EventRouter : public QObject {
  public:
    EventRouter(QWidget& window, const Controls& controls, Form1& form);

    // Runs `step` at the edge, unless a step has failed before.
    template <typename Step>
    void AtEdge(Step&& step) {
        if (failed_) return;
        try {
            step();
        } catch (const std::exception& error) {
            Fail(error);
        }
    }

    // Runs one of the form object's handlers at the edge.
    template <void (Form1::*Handler)()>
    void Deliver() {
        AtEdge([this] { (form_.*Handler)(); });
    }

  private:
    // Stops the ticks, says what failed on standard error and, where somebody can see the
    // screen, in a message box, and ends the event loop with a failure status.
    void Fail(const std::exception& error);

    QWidget& window_;
    TickTimer* timer_;
    Form1& form_;
    bool failed_ = false;
};

}  // namespace kvirl

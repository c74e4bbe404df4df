#pragma once

#include <QObject>
#include <QString>

#include "core/Form1.h"
#include "window/Controls.h"

namespace kvirl {

class FormWindow;

// Binds the form object to the window's controls: it owns Form1 and routes the four control
// events the program answers to its handlers, through the view it is given. It is the edge
// between the event loop and the form object: when a handler fails, or Timer1 between ticks, or
// the window's repaint pacing, the ticks stop, failed() says what failed, and from then on no event
// reaches the form object.
class FormBinding : public QObject {
    Q_OBJECT

  public:
    FormBinding(const FormWindow& window, SpinView& view);

    // Puts the frame pictures into the holders, runs the load handler and starts Timer1, at the
    // edge. Called once, after whoever answers failed() has connected to it. False if it failed.
    bool Start();

    const SpinState& State() const { return form_.State(); }

  signals:
    void failed(const QString& message);

  private:
    // Runs `step` on the form object unless the binding has failed already; an exception it
    // throws is a failure, given to Fail().
    template <typename Step>
    void AtEdge(Step step);
    void Fail(const QString& message);

    // The window's own, which outlive the binding.
    const Controls& controls_;
    Form1 form_;
    bool failed_ = false;
};

}  // namespace kvirl

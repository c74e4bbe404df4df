#pragma once

#include <QWidget>

#include "window/Controls.h"
#include "window/RepaintPacer.h"

namespace kvirl {

// The program's window, Form1, with its ten controls built from their stored settings: the
// buttons, the speed bar, the timer (stopped until the form object is bound), the label, the
// display Image1 and the four hidden holders, still empty. Of its own it sets the tab cycle and
// the first focus, paces its repaints to the screen and says when that pacing, or the display
// on an X server, fails. What the form does is the form object's: FormBinding binds it to the
// window and puts the pictures in, as MainWindow does.
class FormWindow : public QWidget {
    Q_OBJECT

  public:
    FormWindow();

    const Controls& controls() const { return controls_; }

  signals:
    // The window's own machinery failed: its repaints can no longer be paced.
    void pacingFailed(const QString& message);
    // Showing the frames on the X server failed.
    void displayFailed(const QString& message);

  private:
    // Paints the window and its controls at most once per refresh of the screen.
    RepaintPacer pacer_{*this};
    Controls controls_;
};

}  // namespace kvirl

#pragma once

#include <QWidget>

#include "window/Controls.h"
#include "window/RepaintPacer.h"

namespace kvirl {

// The program's window, Form1, with its ten controls built from their stored settings: the
// buttons, the speed bar, the timer (stopped until the form object is bound), the label, the
// display Image1 and the four hidden holders, still empty. It has no behaviour of its own;
// FormBinding puts the pictures in and binds the form object to it, as MainWindow does.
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

#pragma once

#include <QPushButton>

namespace kvirl {

// A push button that Enter clicks while it has the focus, as Space does. Qt's own buttons take
// Enter only in dialogs, or as auto-default buttons, which turn into the default button whenever
// they are focused; this one never becomes a default button.
class CommandButton : public QPushButton {
    Q_OBJECT

  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kvirl

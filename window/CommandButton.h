#pragma once

#include <QPushButton>

namespace kvirl {

// A push button that takes the focus by Tab and by click, and that Enter clicks while it has
// the focus, as Space does.
class CommandButton : public QPushButton {
    Q_OBJECT

  public:
    explicit CommandButton(QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kvirl

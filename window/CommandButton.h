#pragma once

#include <QPushButton>

namespace kvirl {

// A push button that takes the focus by Tab and by click, and that Enter clicks while it has the
// focus, as Space does. It is never the window's default button: Qt's auto-default buttons
// would turn into one whenever they are focused, and then Enter pressed elsewhere would click
// them.
class CommandButton : public QPushButton {
    Q_OBJECT

  public:
    CommandButton(const QString& caption, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kvirl

#include "window/CommandButton.h"

#include <QKeyEvent>

namespace kvirl {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

// Outside a dialog Qt's buttons answer Space only.
void CommandButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace kvirl

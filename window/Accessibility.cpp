#include "window/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "window/DisplayImage.h"
#include "window/FormWindow.h"

namespace kvirl {

namespace {

// The window, as a frame rather than Qt's nameless client area. Its children are the controls
// it shows: the hidden holders only keep the pictures, and a reader walking the tree should not
// meet them.
class AccessibleFormWindow : public QAccessibleWidget {
  public:
    explicit AccessibleFormWindow(QWidget* window)
        : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(ShownControls().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = ShownControls();
        if (index < 0 || index >= shown.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(shown[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(ShownControls().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    QList<QWidget*> ShownControls() const {
        QList<QWidget*> shown = widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        shown.removeIf([this](const QWidget* control) {
            return control->isWindow() || !control->isVisibleTo(widget());
        });
        return shown;
    }
};

// The display: a picture, where Qt would see a bare widget and call it a filler.
class AccessibleDisplay : public QAccessibleWidget {
  public:
    explicit AccessibleDisplay(QWidget* display)
        : QAccessibleWidget(display, QAccessible::Graphic) {}
};

QAccessibleInterface* AccessibleInterfaceFor(const QString& /*className*/, QObject* object) {
    if (auto* window = qobject_cast<FormWindow*>(object)) {
        return new AccessibleFormWindow(window);
    }
    if (auto* display = qobject_cast<DisplayImage*>(object)) {
        return new AccessibleDisplay(display);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&AccessibleInterfaceFor);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace kvirl

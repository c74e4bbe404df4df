#include "window/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "window/AccessibleNames.h"
#include "window/Controls.h"
#include "window/FormWindow.h"
#include "window/ImageBox.h"
#include "window/StoredLayout.h"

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
    // The display is told from the holders, image boxes too, by its name, which it is given
    // where it is made, before anything can ask for its interface.
    auto* box = qobject_cast<ImageBox*>(object);
    if (box != nullptr && box->objectName() == QString::fromUtf8(kStoredLayout.image1.name)) {
        return new AccessibleDisplay(box);
    }
    return nullptr;
}

void Describe(QWidget& widget, const AccessibleText& text) {
    if (!text.name.empty()) widget.setAccessibleName(QString::fromUtf8(text.name));
    widget.setAccessibleDescription(QString::fromUtf8(text.description));
}

}  // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&AccessibleInterfaceFor);
        return true;
    }();
    static_cast<void>(installed);
}

void DescribeControlsForAssistiveTools(QWidget& window, const Controls& controls) {
    const AccessibleTexts& texts = kAccessibleTexts;
    Describe(window, texts.form1);
    Describe(*controls.command2, texts.command2);
    Describe(*controls.command1, texts.command1);
    Describe(*controls.vScroll1, texts.vScroll1);
    Describe(*controls.label1, texts.label1);
    Describe(*controls.image1, texts.image1);
}

}  // namespace kvirl

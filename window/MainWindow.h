#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "core/Form1.h"
#include "window/Controls.h"
#include "window/WidgetSpinView.h"

namespace kvirl {

struct StoredControl;

// The program's one window: builds its controls from their stored settings, binds the form
// object to them and routes the five events the form object answers.
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    // Lets a test put its own SpinView between the form object and the controls; the program
    // itself binds the form object to the controls directly.
    using ViewWrapper = std::function<std::unique_ptr<SpinView>(SpinView& controlsView)>;

    explicit MainWindow(const ViewWrapper& wrapView = {});
    ~MainWindow() override;

    const Form1& FormObject() const { return *form_; }
    const Controls& ControlsForTests() const { return controls_; }

  private:
    void CreateControl(const StoredControl& stored);
    void BindControls();
    void SetUpKeyboard();
    void LoadFramePictures();
    void RouteEvents();
    void Route(void (Form1::*handler)());

    Controls controls_;
    std::unique_ptr<WidgetSpinView> controlsView_;
    std::unique_ptr<SpinView> wrappingView_;
    std::unique_ptr<Form1> form_;
    // Set once a handler has failed: the program is ending and takes no further events.
    bool failed_ = false;
};

}  // namespace kvirl

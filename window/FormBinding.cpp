/*
 * Carries control events to the form object and turns the first failure into a single failed()
 * signal. The constructor wraps the handlers in AtEdge() and connects the failure signals of the
 * timer and the window straight to Fail(). Start() runs the loading steps through the same
 * AtEdge(). Both paths share failed_, which is never cleared once set.
 */
#include "window/FormBinding.h"

#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <exception>
#include <functional>
#include <string>

#include "core/FatalError.h"
#include "frames/FramePictures.h"
#include "window/FormWindow.h"
#include "window/ImageBox.h"
#include "window/TickTimer.h"

namespace kvirl {

namespace {

// Each holder's picture is decoded once, here; the display only ever shares them.
void PutPicturesInHolders(const Controls& controls) {
    for (const FrameHolder holder : kAllFrameHolders) {
        const FramePicture picture = DrawFramePicture(holder);
        const auto bytes = picture.Bytes();
        QPixmap pixmap;
        if (!pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()), "BMP")) {
            throw FatalError("loading the picture of " + std::string(HolderName(holder)) +
                             " failed");
        }
        controls.Holder(holder)->SetPicture(pixmap);
    }
}

}  // namespace

template <typename Step>
void FormBinding::AtEdge(Step step) {
    if (failed_) return;
    try {
        // std::invoke takes both shapes of step: a Form1 member function pointer from a connection
        // and the lambda from Start().
        std::invoke(step, form_);
    } catch (const std::exception& error) {
        Fail(QString::fromUtf8(error.what()));
    }
}

FormBinding::FormBinding(const FormWindow& window, SpinView& view)
    : controls_(window.controls()), form_(view) {
    const auto deliver = [this](void (Form1::*handler)()) {
        return [this, handler] { AtEdge(handler); };
    };
    const Controls& c = controls_;
    connect(c.command1, &QPushButton::clicked, this, deliver(&Form1::HandleLeftClick));
    connect(c.command2, &QPushButton::clicked, this, deliver(&Form1::HandleRightClick));
    connect(c.timer1, &TickTimer::timeout, this, deliver(&Form1::HandleTimerTick));
    // With tracking off, valueChanged comes only for a settled value: an arrow or track click,
    // a key step, or the release of a dragged thumb.
    connect(c.vScroll1, &QScrollBar::valueChanged, this, deliver(&Form1::HandleSpeedChange));
    connect(c.timer1, &TickTimer::failed, this, &FormBinding::Fail);
    connect(&window, &FormWindow::pacingFailed, this, &FormBinding::Fail);
    connect(&window, &FormWindow::displayFailed, this, &FormBinding::Fail);
}

bool FormBinding::Start() {
    AtEdge([this](Form1& form) {
        PutPicturesInHolders(controls_);
        form.HandleFormLoad();
        // Last, so that a throw while loading the pictures or in the load handler leaves the timer
        // unstarted.
        controls_.timer1->start();
    });
    return !failed_;
}

void FormBinding::Fail(const QString& message) {
    if (failed_) return;
    // Set before the signal goes out: a slot that runs its own event loop, as a message box does,
    // could otherwise let further events reach the form.
    failed_ = true;
    controls_.timer1->stop();
    emit failed(message);
}

}  // namespace kvirl

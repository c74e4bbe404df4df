#include "window/WidgetSpinView.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <limits>
#include <string>
#include <utility>

#include "core/FatalError.h"
#include "window/DisplayImage.h"
#include "window/TickTimer.h"

namespace kvirl {

void WidgetSpinView::SetDisplayPicture(FrameHolder holder) {
    // The display shares the holder's QPixmap: no pixel is copied or decoded per tick.
    const QPixmap& picture = controls_.Holder(holder)->Picture();
    if (picture.isNull()) {
        throw FatalError("SetDisplayPicture: " + std::string(HolderName(holder)) +
                         " holds no picture");
    }
    controls_.image1->SetPicture(picture);
}

void WidgetSpinView::SetPeriodText(std::string_view text) {
    const QLatin1String latin1(text.data(), static_cast<qsizetype>(text.size()));
    // Only a new text is built into a QString, so a steady period costs no allocation per tick.
    if (controls_.label1->text() != latin1) {
        controls_.label1->setText(latin1);
    }
}

void WidgetSpinView::SetTimerPeriod(std::int32_t ms) {
    // The form object passes only periods the speed bar gave, 1 to 120 ms, so no input reaches
    // this check; it keeps the operation's promise of a tick every ms milliseconds for any
    // caller, where Qt would take 0 as "as fast as possible" and refuse negatives with a mere
    // warning.
    if (ms < 1) {
        throw FatalError("SetTimerPeriod: " + std::to_string(ms) + " ms is not a timer period");
    }
    // A running timer restarts its count with the new period and stays active.
    controls_.timer1->setInterval(ms);
}

std::int16_t WidgetSpinView::GetSpeedValue() {
    const int value = controls_.vScroll1->value();
    // The speed bar's range is 1 to 120, so no input reaches this check; it keeps the
    // operation's promise of a 16-bit value should the range ever be widened.
    if (!std::in_range<std::int16_t>(value)) {
        throw FatalError("GetSpeedValue: " + std::to_string(value) + " is out of 16-bit range");
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace kvirl

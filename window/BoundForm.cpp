#include "window/BoundForm.h"

#include <QPixmap>
#include <string>

#include "core/FatalError.h"
#include "frames/FramePictures.h"
#include "window/ImageBox.h"
#include "window/StoredLayout.h"
#include "window/TickTimer.h"

namespace kvirl {

namespace {

// The load handler sets the period in the state only; the stored settings must already give it
// to the timer and the speed bar.
static_assert(kStartPeriodMs == Form1::kStartPeriodMs);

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

BoundForm::BoundForm(FormWindow& window, SpinView& view)
    : form(view), router(window, window.controls(), form) {
    const Controls& controls = window.controls();
    router.AtEdge([&] {
        PutPicturesInHolders(controls);
        form.HandleFormLoad();
        controls.timer1->start();
    });
}

}  // namespace kvirl

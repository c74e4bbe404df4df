#include "window/ImageBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace kvirl {

void ImageBox::SetPicture(const QPixmap& picture) {
    if (picture.cacheKey() == picture_.cacheKey()) return;
    picture_ = picture;
    if (size() != picture_.size()) resize(picture_.size());
    // An opaque picture covers the whole box, so the window need not paint beneath it; an empty
    // box shows the window's background.
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.isNull() && !picture_.hasAlphaChannel());
    update();
}

void ImageBox::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(event->rect(), picture_, event->rect());
}

}  // namespace kvirl

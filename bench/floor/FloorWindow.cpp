/*
 * Draws its pictures once, in the constructor, so that a tick only swaps a ready pixmap into the
 * label. The constructor also starts the repeating timer, whose timeout calls ShowNext; until the
 * first call the label is empty.
 */
#include "bench/floor/FloorWindow.h"

#include <QPainter>
#include <QPolygon>

namespace kvirl::floor {

namespace {

// Four pictures told apart by their colours, three of 182×163 and one of 182×162.
std::array<QPixmap, 4> DrawPictures() {
    std::array<QPixmap, 4> pictures;
    const std::array<QColor, 4> colours = {Qt::red, Qt::blue, Qt::darkRed, Qt::darkBlue};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        QPixmap picture(182, i == 3 ? 162 : 163);
        picture.fill(QColor(192, 192, 192));
        QPainter painter(&picture);
        painter.setPen(Qt::black);
        painter.setBrush(colours[i]);
        painter.drawPolygon(QPolygon({{91, 4}, {176, 80}, {91, 156}, {6, 80}}));
        pictures[i] = picture;
    }
    return pictures;
}

}  // namespace

FloorWindow::FloorWindow(int periodMs) : display_(this), pictures_(DrawPictures()) {
    setWindowTitle(QStringLiteral("kvirl floor"));
    setFixedSize(225, 221);
    display_.move(8, 8);
    display_.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(periodMs);
    connect(&timer_, &QTimer::timeout, this, &FloorWindow::ShowNext);
    timer_.start();
}

void FloorWindow::ShowNext() {
    display_.setPixmap(pictures_[next_]);
    // No layout manages the label, so its size is set by hand: going from picture 2 to 3 takes it
    // from 163 rows to 162, and the wrap to 0 back to 163.
    display_.resize(pictures_[next_].size());
    next_ = (next_ + 1) % pictures_.size();
}

}  // namespace kvirl::floor

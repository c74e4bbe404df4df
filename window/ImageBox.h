#pragma once

#include <QPixmap>
#include <QWidget>

namespace kvirl {

// An image box that shows its picture unscaled from its top-left corner and takes the
// picture's size. It holds a shared reference to the picture: handing it another box's picture
// copies no pixels. Unlike QLabel it asks its parent for no new layout when the picture
// changes, which would cost an event, and so an allocation, on every tick.
class ImageBox : public QWidget {
    Q_OBJECT

  public:
    explicit ImageBox(QWidget* parent) : QWidget(parent) {}

    const QPixmap& Picture() const { return picture_; }
    // Shares `picture` and takes its size; the display on an X server shows it its own way.
    virtual void SetPicture(const QPixmap& picture);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void StorePicture(const QPixmap& picture) { picture_ = picture; }

  private:
    QPixmap picture_;
};

}  // namespace kvirl

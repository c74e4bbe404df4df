#pragma once

#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>

namespace kvirl::floor {

// The toolkit's floor: a bare window of Kvirl's size whose only work is to show the next of
// four pictures of the frames' sizes in a label, on a timer.
class FloorWindow : public QWidget {
  public:
    explicit FloorWindow(int periodMs);

    // What one tick of the timer does.
    void ShowNext();

    QTimer& Timer() { return timer_; }

  private:
    QLabel display_;
    std::array<QPixmap, 4> pictures_;
    std::size_t next_ = 0;
    QTimer timer_;
};

}  // namespace kvirl::floor

#pragma once

#include <array>

#include "core/FrameHolder.h"

class QLabel;
class QPushButton;
class QScrollBar;

namespace kvirl {

class DisplayImage;
class ImageBox;
class TickTimer;

// The window's controls, as the window builds them. The window owns them.
struct Controls {
    QPushButton* command1 = nullptr;
    QPushButton* command2 = nullptr;
    QScrollBar* vScroll1 = nullptr;
    TickTimer* timer1 = nullptr;
    QLabel* label1 = nullptr;
    DisplayImage* image1 = nullptr;
    // Image2 to Image5, indexed by FrameHolder.
    std::array<ImageBox*, kAllFrameHolders.size()> holders{};

    ImageBox* Holder(FrameHolder holder) const { return holders[static_cast<std::size_t>(holder)]; }
    ImageBox*& Holder(FrameHolder holder) { return holders[static_cast<std::size_t>(holder)]; }
};

}  // namespace kvirl

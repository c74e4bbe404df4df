#include "window/FormWindow.h"

#include <QLabel>
#include <QScrollBar>

#include "qticon/KvirlIconQt.h"
#include "window/Accessibility.h"
#include "window/CommandButton.h"
#include "window/ImageBox.h"
#include "window/StoredLayout.h"
#include "window/TickTimer.h"

namespace kvirl {

namespace {

// Names the control and puts it at its stored place.
void Place(QWidget* control, const StoredControl& stored) {
    control->setObjectName(QString::fromUtf8(stored.name));
    control->setGeometry(PixelsFromTwips(stored.left), PixelsFromTwips(stored.top),
                         PixelsFromTwips(stored.width), PixelsFromTwips(stored.height));
}

CommandButton* MakeButton(const StoredControl& stored, QWidget* window) {
    auto* button = new CommandButton(QString::fromUtf8(stored.caption), window);
    Place(button, stored);
    return button;
}

QScrollBar* MakeSpeedBar(const StoredControl& stored, QWidget* window) {
    auto* bar = new QScrollBar(Qt::Vertical, window);
    Place(bar, stored);
    bar->setRange(kSpeedMinimumMs, kSpeedMaximumMs);
    bar->setValue(kStartPeriodMs);
    bar->setSingleStep(kSpeedArrowStep);
    bar->setPageStep(kSpeedTrackStep);
    // A drag reports its value once, when the thumb is let go.
    bar->setTracking(false);
    // Qt's scroll bars take the focus only on a click; this one is in the tab cycle too.
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

TickTimer* MakeTimer(const StoredControl& stored, QWidget* window) {
    auto* timer = new TickTimer(window);
    timer->setObjectName(QString::fromUtf8(stored.name));
    timer->setInterval(kStartPeriodMs);
    return timer;
}

QFont LabelFont() {
    // Where the stored face is missing, font matching falls back on the best sans-serif face
    // of the machine; all Debian's default sans faces have Cyrillic.
    QFont font(QString::fromUtf8(kLabelFontFamily), kLabelFontPoints, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QLabel* MakeLabel(const StoredControl& stored, QWidget* window) {
    auto* label = new QLabel(window);
    Place(label, stored);
    label->setFont(LabelFont());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Opaque, in the window's own colour.
    label->setAutoFillBackground(true);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

ImageBox* MakeImageBox(const StoredControl& stored, QWidget* window) {
    auto* image = new ImageBox(window);
    Place(image, stored);
    return image;
}

// A holder only keeps its frame picture; it is never displayed.
ImageBox* MakeHolder(const StoredControl& stored, QWidget* window) {
    ImageBox* holder = MakeImageBox(stored, window);
    holder->hide();
    return holder;
}

}  // namespace

FormWindow::FormWindow() {
    InstallAccessibleInterfaces();
    setObjectName(QString::fromUtf8(kWindowName));
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    setWindowIcon(MakeKvirlIcon());
    setGeometry(PixelsFromTwips(kWindowLeftTwips), PixelsFromTwips(kWindowTopTwips),
                PixelsFromTwips(kClientWidthTwips), PixelsFromTwips(kClientHeightTwips));
    setFixedSize(size());

    const StoredLayout& stored = kStoredLayout;
    Controls& c = controls_;
    c.command2 = MakeButton(stored.command2, this);
    c.command1 = MakeButton(stored.command1, this);
    c.vScroll1 = MakeSpeedBar(stored.vScroll1, this);
    c.timer1 = MakeTimer(stored.timer1, this);
    c.label1 = MakeLabel(stored.label1, this);
    c.Holder(FrameHolder::Image5) = MakeHolder(stored.image5, this);
    c.Holder(FrameHolder::Image4) = MakeHolder(stored.image4, this);
    c.Holder(FrameHolder::Image3) = MakeHolder(stored.image3, this);
    c.Holder(FrameHolder::Image2) = MakeHolder(stored.image2, this);
    c.image1 = MakeImageBox(stored.image1, this);
    DescribeControlsForAssistiveTools(*this, c);

    // Qt would follow the creation order, which starts at Command2, and put the first focus
    // there; the window's tab cycle is Command1, VScroll1, Command2.
    setTabOrder(c.command1, c.vScroll1);
    setTabOrder(c.vScroll1, c.command2);
    c.command1->setFocus();
}

}  // namespace kvirl

#include "window/FormWindow.h"

#include <QLabel>
#include <QScrollBar>

#include "qticon/KvirlIconQt.h"
#include "window/Accessibility.h"
#include "window/CommandButton.h"
#include "window/DisplayImage.h"
#include "window/ImageBox.h"
#include "window/StoredLayout.h"
#include "window/TickTimer.h"

#if KVIRL_XCB_DISPLAY
#include <QGuiApplication>

#include "window/XcbDisplay.h"
#endif

namespace kvirl {

namespace {

QString Text(std::string_view stored) {
    return QString::fromUtf8(stored);
}

// Names the control, puts it at its stored place and tells assistive tools what it is.
template <typename Control>
Control* Placed(Control* control, const StoredControl& stored) {
    control->setObjectName(Text(stored.name));
    control->setGeometry(PixelsFromTwips(stored.left), PixelsFromTwips(stored.top),
                         PixelsFromTwips(stored.width), PixelsFromTwips(stored.height));
    if (!stored.accessibleName.empty()) control->setAccessibleName(Text(stored.accessibleName));
    control->setAccessibleDescription(Text(stored.accessibleDescription));
    return control;
}

template <typename Control>
Control* Make(const StoredControl& stored, QWidget* window) {
    return Placed(new Control(window), stored);
}

CommandButton* MakeButton(const StoredControl& stored, QWidget* window) {
    auto* button = Make<CommandButton>(stored, window);
    button->setText(Text(stored.caption));
    return button;
}

QScrollBar* MakeSpeedBar(const StoredControl& stored, QWidget* window) {
    auto* bar = Make<QScrollBar>(stored, window);
    bar->setOrientation(Qt::Vertical);
    bar->setRange(kSpeedMinimumMs, kSpeedMaximumMs);
    bar->setValue(kStartPeriodMs);
    bar->setSingleStep(kSpeedArrowStep);
    bar->setPageStep(kSpeedTrackStep);
    // A drag reports its value once, when the thumb is let go.
    bar->setTracking(false);
    // Qt's scroll bars take no focus; this one is in the tab cycle and takes it on a click.
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

TickTimer* MakeTimer(const StoredControl& stored, QWidget* window) {
    auto* timer = new TickTimer(window);
    timer->setObjectName(Text(stored.name));
    timer->setInterval(kStartPeriodMs);
    return timer;
}

QFont LabelFont() {
    QFont font;
    // The stored face is Windows' bitmap sans. Where it is missing (a Wine prefix without
    // Windows' fonts) or this build of Qt cannot draw it, Qt's font matching on Windows takes the
    // first face it knows, as likely a serif as not. So the sans faces that every Windows has
    // follow it, the nearest first, and last the one that Wine takes from a Debian host when the
    // prefix has none of them. On Linux the face is that one or the system's sans-serif face,
    // which the style hint leads to; all Debian's default sans faces have Cyrillic.
    font.setFamilies({Text(kLabelFontFamily), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Tahoma"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(kLabelFontPoints);
    font.setWeight(QFont::Bold);
    // Set, so that they are not taken from the window's font as unset properties are.
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QLabel* MakeLabel(const StoredControl& stored, QWidget* window) {
    auto* label = Make<QLabel>(stored, window);
    label->setFont(LabelFont());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Opaque, in the window's own colour.
    label->setAutoFillBackground(true);
    return label;
}

// A holder only keeps its frame picture; it is never displayed.
ImageBox* MakeHolder(const StoredControl& stored, QWidget* window) {
    ImageBox* holder = Make<ImageBox>(stored, window);
    holder->hide();
    return holder;
}

// Image1: on an X server the frames are kept there and shown by the display's own X window;
// elsewhere Qt paints them.
DisplayImage* MakeDisplay(const StoredControl& stored, FormWindow* window, const Controls& controls,
                          RepaintPacer& pacer) {
#if KVIRL_XCB_DISPLAY
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* display = Placed(new XcbDisplay(window, controls.holders, pacer), stored);
        QObject::connect(display, &XcbDisplay::failed, window, &FormWindow::displayFailed);
        return display;
    }
#else
    (void)controls;
    (void)pacer;
#endif
    return Make<DisplayImage>(stored, window);
}

}  // namespace

FormWindow::FormWindow() {
    InstallAccessibleInterfaces();
    const StoredLayout& stored = kStoredLayout;
    setObjectName(Text(stored.form1.name));
    setWindowTitle(Text(stored.form1.caption));
    setAccessibleDescription(Text(stored.form1.accessibleDescription));
    setWindowIcon(MakeKvirlIcon());
    setGeometry(PixelsFromTwips(stored.form1.left), PixelsFromTwips(stored.form1.top),
                PixelsFromTwips(stored.form1.width), PixelsFromTwips(stored.form1.height));
    setFixedSize(size());
    connect(&pacer_, &RepaintPacer::failed, this, &FormWindow::pacingFailed);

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
    c.image1 = MakeDisplay(stored.image1, this, c, pacer_);

    // Qt would follow the creation order, which starts at Command2, and put the first focus
    // there; the window's tab cycle is Command1, VScroll1, Command2.
    setTabOrder(c.command1, c.vScroll1);
    setTabOrder(c.vScroll1, c.command2);
    c.command1->setFocus();
}

}  // namespace kvirl

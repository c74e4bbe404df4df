#include "window/MainWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <exception>

#include "frames/FramePictures.h"
#include "window/CommandButton.h"
#include "window/FatalErrorReport.h"
#include "window/ImageBox.h"
#include "window/StoredLayout.h"
#include "window/icon/KvirlIconQt.h"

namespace kvirl {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect PixelRect(const StoredControl& stored) {
    return {PixelsFromTwips(stored.left), PixelsFromTwips(stored.top),
            PixelsFromTwips(stored.width), PixelsFromTwips(stored.height)};
}

QFont LabelFont() {
    // Where the stored face is missing, font matching falls back on the best sans-serif face
    // of the machine; all Debian's default sans faces have Cyrillic.
    QFont font(FromUtf8(kLabelFontFamily), kLabelFontPoints, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace

MainWindow::MainWindow(const ViewWrapper& wrapView) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(FromUtf8(kWindowCaption));
    setWindowIcon(MakeKvirlIcon());
    setGeometry(PixelsFromTwips(kWindowLeftTwips), PixelsFromTwips(kWindowTopTwips),
                PixelsFromTwips(kClientWidthTwips), PixelsFromTwips(kClientHeightTwips));
    setFixedSize(size());

    for (const StoredControl& stored : kStoredControls) {
        CreateControl(stored);
    }
    BindControls();
    SetUpKeyboard();
    LoadFramePictures();

    controlsView_ = std::make_unique<WidgetSpinView>(controls_);
    SpinView* view = controlsView_.get();
    if (wrapView) {
        wrappingView_ = wrapView(*controlsView_);
        view = wrappingView_.get();
    }
    form_ = std::make_unique<Form1>(*view);
    RouteEvents();
    Route(&Form1::HandleFormLoad);
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateControl(const StoredControl& stored) {
    QObject* control = nullptr;
    switch (stored.kind) {
        case ControlKind::PushButton: {
            auto* button = new CommandButton(FromUtf8(stored.caption), this);
            button->setGeometry(PixelRect(stored));
            control = button;
            break;
        }
        case ControlKind::ScrollBar: {
            auto* bar = new QScrollBar(Qt::Vertical, this);
            bar->setGeometry(PixelRect(stored));
            bar->setRange(kSpeedMinimumMs, kSpeedMaximumMs);
            bar->setValue(kSpeedStartMs);
            bar->setSingleStep(kSpeedArrowStep);
            bar->setPageStep(kSpeedTrackStep);
            // A drag reports its value once, when the thumb is let go.
            bar->setTracking(false);
            control = bar;
            break;
        }
        case ControlKind::Timer: {
            auto* timer = new QTimer(this);
            // The default coarse timer may stray by 5 %, which at 1 ms periods loses ticks.
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(kTimerStartPeriodMs);
            timer->start();
            control = timer;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(this);
            label->setGeometry(PixelRect(stored));
            label->setFont(LabelFont());
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setAutoFillBackground(true);
            control = label;
            break;
        }
        case ControlKind::ImageBox: {
            auto* image = new ImageBox(this);
            image->setGeometry(PixelRect(stored));
            control = image;
            break;
        }
    }
    control->setObjectName(FromUtf8(stored.name));
}

void MainWindow::BindControls() {
    controls_.command1 = findChild<QPushButton*>(QStringLiteral("Command1"));
    controls_.command2 = findChild<QPushButton*>(QStringLiteral("Command2"));
    controls_.vScroll1 = findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    controls_.timer1 = findChild<QTimer*>(QStringLiteral("Timer1"));
    controls_.label1 = findChild<QLabel*>(QStringLiteral("Label1"));
    controls_.image1 = findChild<ImageBox*>(QStringLiteral("Image1"));
    for (const FrameHolder holder : kAllFrameHolders) {
        ImageBox* box = findChild<ImageBox*>(FromUtf8(HolderName(holder)));
        // The holders only keep the pictures; they are never displayed.
        box->hide();
        controls_.holders[static_cast<std::size_t>(holder)] = box;
    }
}

void MainWindow::SetUpKeyboard() {
    for (QPushButton* button : {controls_.command1, controls_.command2}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    controls_.vScroll1->setFocusPolicy(Qt::StrongFocus);
    controls_.label1->setFocusPolicy(Qt::NoFocus);
    // The creation order happens to give this cycle already; stated here, it no longer hangs on
    // that order. The first focus must be set: Qt would give it to Command2, created first.
    setTabOrder(controls_.command1, controls_.vScroll1);
    setTabOrder(controls_.vScroll1, controls_.command2);
    controls_.command1->setFocus();
}

void MainWindow::LoadFramePictures() {
    for (const FrameHolder holder : kAllFrameHolders) {
        const FramePicture picture = DrawFramePicture(holder);
        QPixmap pixmap;
        const auto bytes = picture.Bytes();
        if (!pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()), "BMP")) {
            ReportFatalErrorAndQuit(
                this,
                ("loading the picture of " + std::string(HolderName(holder)) + " failed").c_str());
            failed_ = true;
            return;
        }
        controls_.Holder(holder)->SetPicture(pixmap);
    }
}

void MainWindow::RouteEvents() {
    connect(controls_.command1, &QPushButton::clicked, this,
            [this] { Route(&Form1::HandleLeftClick); });
    connect(controls_.command2, &QPushButton::clicked, this,
            [this] { Route(&Form1::HandleRightClick); });
    connect(controls_.timer1, &QTimer::timeout, this, [this] { Route(&Form1::HandleTimerTick); });
    // With tracking off, valueChanged comes only for a settled value: an arrow or track click,
    // a key step, or the release of a dragged thumb.
    connect(controls_.vScroll1, &QScrollBar::valueChanged, this,
            [this] { Route(&Form1::HandleSpeedChange); });
}

// The edge between the event loop and the form object: no exception crosses into Qt.
void MainWindow::Route(void (Form1::*handler)()) {
    if (failed_) return;
    try {
        (form_.get()->*handler)();
    } catch (const std::exception& error) {
        failed_ = true;
        controls_.timer1->stop();
        ReportFatalErrorAndQuit(this, error.what());
    }
}

}  // namespace kvirl

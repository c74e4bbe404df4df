#pragma once

#include <QAbstractNativeEventFilter>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>

#include "window/Controls.h"
#include "window/DisplayImage.h"

struct xcb_connection_t;

namespace kvirl {

// Image1 on an X server: the four frames kept there as server pixmaps, and a frame shown by
// making its pixmap the background of Image1's own X window.
//
// Painted through Qt, every tick copies the picture's rows into the window's backing store and
// sends them to the X server again, though the four pictures never change: at the default
// period that costs several times what a plain X11 player of four frames costs
// (docs/performance.md#the-four-frames-kept-on-the-x-server). Here each holder's picture is
// uploaded once, when Image1's native window exists, and a tick sets that window's background
// pixmap and clears it: two requests with no reply, and the X server repaints exposures from the
// background itself. Wayland, Windows and the offscreen platform keep the painting DisplayImage.
//
// The requests of a frame go out from Image1's paint event, so that the window's repaint pacer
// holds them as it holds every other repaint. The rows a shrinking Image1 uncovers the X server
// paints from the window's own X background, in the window's colour, and the display's native
// event filter keeps Qt from repainting them too. A failed upload ends the program naming the
// request; an X error on a tick's requests comes back later as an event, which failed() reports.
class XcbDisplay final : public DisplayImage, private QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    // `holders` are Image2 to Image5, whose pictures the display shows; they outlive it.
    XcbDisplay(QWidget* parent, const std::array<ImageBox*, kAllFrameHolders.size()>& holders);
    ~XcbDisplay() override;

    void SetPicture(const QPixmap& picture) override;

    // Nothing is painted through Qt: the X server shows the background pixmap.
    QPaintEngine* paintEngine() const override { return nullptr; }

  signals:
    // Uploading a picture or showing a frame on the X server failed.
    void failed(const QString& message);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // One holder's picture as the X server keeps it, at the size of Image1's native window.
    struct ServerFrame {
        qint64 cacheKey = 0;
        std::uint32_t pixmap = 0;
    };
    // A request of a shown frame, whose X error, if any, comes back later as an event.
    struct SentRequest {
        unsigned int sequence = 0;
        const char* name = nullptr;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    void FollowScreen();
    void UploadFrames();
    void FreeFrames();
    void ShowBackground();
    void Remember(unsigned int sequence, const char* name);
    void Fail(const QString& message);

    const std::array<ImageBox*, kAllFrameHolders.size()>& holders_;
    xcb_connection_t* connection_ = nullptr;
    std::array<ServerFrame, kAllFrameHolders.size()> frames_{};
    // The pixel ratio the frames were uploaded at, and the X pixel of the window's colour.
    double uploadedRatio_ = 0;
    std::uint32_t windowColourPixel_ = 0;
    std::uint32_t window_ = 0;
    // The top-level's X window, and in it the rows below the smallest picture, in device pixels.
    std::uint32_t topLevel_ = 0;
    QRect uncovered_;
    // The picture whose pixmap Image1's window has as its background: none, or the window's
    // colour (a null picture's key, 0).
    static constexpr qint64 kNothingShown = -1;
    qint64 shownKey_ = kNothingShown;
    std::array<SentRequest, 32> sent_{};
    std::size_t nextSent_ = 0;
    // In the repaint that the window's pacer let through.
    bool showing_ = false;
    bool failed_ = false;
};

}  // namespace kvirl

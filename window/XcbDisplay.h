#pragma once

#include <QAbstractNativeEventFilter>
#include <QPixmap>
#include <QSize>
#include <array>
#include <cstdint>

#include "window/Controls.h"
#include "window/DisplayImage.h"

struct xcb_connection_t;

namespace kvirl {

class RepaintPacer;

// Image1 on an X server: the four frames kept there as server pixmaps, and a frame shown by
// making its pixmap the background of an X window of the display's own, over Image1.
//
// Painted through Qt, every tick copies the picture's rows into the window's backing store and
// sends them to the X server again, though the four pictures never change: at the default
// period that costs several times what a plain X11 player of four frames costs
// (docs/performance.md#the-four-frames-kept-on-the-x-server). Here each holder's picture is
// uploaded once, when the window is first shown, and a tick sets the display window's
// background pixmap and clears it: two requests with no reply, and the X server repaints
// exposures from the background itself. Wayland, Windows and the offscreen platform keep the
// painting DisplayImage.
//
// The display's X window is made by the display, not by Qt, and has the size of the largest
// picture; each pixmap is that large, in the window's colour past its own picture, so that the
// row A leaves uncovered shows the window's colour. Image1 itself still takes each picture's
// size, as the window's layout and assistive tools see it, but Qt shows nothing of it: Qt
// resizing a native window costs requests and round trips, and a plain widget that grows or
// shrinks makes Qt repaint and send the rows it covers or uncovers, which the display's window
// hides anyway. Frames are shown when the window's repaint pacer allows, at most once a refresh
// of the screen. A failed upload ends the program naming the request; an X error on a tick's
// requests comes back later as an event, which failed() reports.
class XcbDisplay final : public DisplayImage, private QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    // `holders` are Image2 to Image5, whose pictures the display shows; they and `pacer`
    // outlive it.
    XcbDisplay(QWidget* parent, const std::array<ImageBox*, kAllFrameHolders.size()>& holders,
               RepaintPacer& pacer);
    ~XcbDisplay() override;

    void SetPicture(const QPixmap& picture) override;

  signals:
    // Uploading a picture or showing a frame on the X server failed.
    void failed(const QString& message);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // One holder's picture as the X server keeps it, at the window's scale.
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
    void MakeServerWindow();
    void UploadFrames(std::uint8_t depth, std::uint32_t visual);
    void DestroyServerWindow();
    void ShowFrame();
    QSize Canvas() const;
    void Remember(unsigned int sequence, const char* name);
    void Fail(const QString& message);

    const std::array<ImageBox*, kAllFrameHolders.size()>& holders_;
    RepaintPacer& pacer_;
    xcb_connection_t* connection_ = nullptr;
    std::array<ServerFrame, kAllFrameHolders.size()> frames_{};
    // The display's X window, the pixel ratio its frames were uploaded at and the X pixel of the
    // window's colour.
    std::uint32_t window_ = 0;
    double uploadedRatio_ = 0;
    std::uint32_t windowColourPixel_ = 0;
    // The picture whose pixmap the display's window has as its background: none yet, or the
    // window's colour (a null picture's key, 0).
    static constexpr qint64 kNothingShown = -1;
    qint64 shownKey_ = kNothingShown;
    std::array<SentRequest, 32> sent_{};
    std::size_t nextSent_ = 0;
    bool failed_ = false;
};

}  // namespace kvirl

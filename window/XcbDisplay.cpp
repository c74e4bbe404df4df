#include "window/XcbDisplay.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QWindow>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "window/RepaintPacer.h"

namespace kvirl {

namespace {

// What the X server calls its errors, by code, for the messages.
const char* XErrorName(std::uint8_t code) {
    static constexpr std::array<const char*, 18> kNames = {
        "",          "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
        "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
        "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
    return code < kNames.size() ? kNames[code] : "an unknown error";
}

QString RequestFailed(const char* request, const QString& what, std::uint8_t code) {
    return QStringLiteral("%1 (%2) failed: %3")
        .arg(QLatin1String(request), what, QLatin1String(XErrorName(code)));
}

// The reply to a request, freed with the pointer.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Waits for the reply to `cookie`'s request; none if the X server refused it, `refusal` then
// its error's code.
template <typename Reply, typename Cookie>
ReplyPtr<Reply> Ask(xcb_connection_t* connection, Cookie cookie,
                    Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                    std::uint8_t& refusal) {
    xcb_generic_error_t* error = nullptr;
    ReplyPtr<Reply> answer(reply(connection, cookie, &error), &std::free);
    refusal = error != nullptr ? error->error_code : 0;
    std::free(error);
    return answer;
}

// Waits for the X server's answer to a checked request: 0 if it was carried out, else the code
// of the error it refused it with (X numbers its errors from 1).
std::uint8_t Refusal(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* failure = xcb_request_check(connection, cookie);
    if (failure == nullptr) return 0;
    const std::uint8_t code = failure->error_code;
    std::free(failure);
    return code;
}

// How the X server stores a pixel of the window's depth and visual: where red, green and blue
// go in a 32-bit pixel, and the bits that are none of them.
struct PixelLayout {
    std::uint32_t red = 0, green = 0, blue = 0, opaque = 0;
    bool mostSignificantByteFirst = false;

    std::uint32_t Pixel(QRgb rgb) const {
        return Place(qRed(rgb), red) | Place(qGreen(rgb), green) | Place(qBlue(rgb), blue) | opaque;
    }

    void Store(std::uint32_t pixel, std::uint8_t* to) const {
        for (int i = 0; i < 4; ++i) {
            const int shift = mostSignificantByteFirst ? 24 - 8 * i : 8 * i;
            to[i] = static_cast<std::uint8_t>(pixel >> shift);
        }
    }

  private:
    static std::uint32_t Place(int component, std::uint32_t mask) {
        const int bits = std::popcount(mask);
        const int shift = std::countr_zero(mask);
        return (static_cast<std::uint32_t>(component) >> (8 - std::min(bits, 8)) << shift) & mask;
    }
};

// The device size of `logical` pixels at `ratio`, rounded as Qt rounds a window's size
// (at 1.5, 163 rows are 244.5 device rows, which Qt makes 245): a background pixmap smaller
// than the window would be tiled, its first row shown again below its last.
QSize DeviceSize(QSize logical, double ratio) {
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

// The picture scaled nearest-neighbour to `device` pixels, device pixel (x, y) showing picture
// pixel (x / ratio, y / ratio) rounded down, so that the four colours stay crisp; the pixels of
// `canvas` beyond those in the window's colour. In the X server's layout, rows of 32-bit pixels.
std::vector<std::uint8_t> ServerPixels(const QImage& picture, QSize device, QSize canvas,
                                       double ratio, const PixelLayout& layout,
                                       std::uint32_t windowColour) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(canvas.width()) *
                                     static_cast<std::size_t>(canvas.height()) * 4);
    std::uint8_t* to = pixels.data();
    for (int y = 0; y < canvas.height(); ++y) {
        const int fromY = std::min(static_cast<int>(std::floor(y / ratio)), picture.height() - 1);
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(fromY));
        for (int x = 0; x < canvas.width(); ++x, to += 4) {
            const int fromX =
                std::min(static_cast<int>(std::floor(x / ratio)), picture.width() - 1);
            const bool inPicture = x < device.width() && y < device.height();
            layout.Store(inPicture ? layout.Pixel(row[fromX]) : windowColour, to);
        }
    }
    return pixels;
}

}  // namespace

XcbDisplay::XcbDisplay(QWidget* parent,
                       const std::array<ImageBox*, kAllFrameHolders.size()>& holders,
                       RepaintPacer& pacer)
    : DisplayImage(parent), holders_(holders), pacer_(pacer) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr) connection_ = x11->connection();
    // Qt shows nothing of Image1, the display's own X window does: so a change of its size
    // repaints nothing through Qt. Where the window repaints, it paints its own colour beneath
    // Image1, which shows below the display's window while Image1 has no picture yet.
    setAttribute(Qt::WA_DontShowOnScreen);
    connect(&pacer_, &RepaintPacer::showNow, this, &XcbDisplay::ShowFrame);
    // The display's window lives in the top-level's X window, and goes with it.
    window()->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbDisplay::~XcbDisplay() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    DestroyServerWindow();
}

void XcbDisplay::SetPicture(const QPixmap& picture) {
    if (picture.cacheKey() == Picture().cacheKey()) return;
    StorePicture(picture);
    if (size() != picture.size()) resize(picture.size());
    pacer_.RequestShow();
}

bool XcbDisplay::event(QEvent* event) {
    if (event->type() == QEvent::Show && window_ == 0) {
        MakeServerWindow();
        ShowFrame();
    }
    return DisplayImage::event(event);
}

bool XcbDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::WinIdChange) {
        // The top-level's X window destroyed took the display's with it. Qt shows the window
        // again once it has made its new one, and that show gives the display a new window, and
        // the frames at its depth.
        window_ = 0;
        DestroyServerWindow();
    }
    return false;
}

// Nothing of Image1 goes through Qt's painting.
void XcbDisplay::paintEvent(QPaintEvent*) {}

void XcbDisplay::FollowScreen() {
    if (window_ == 0 || devicePixelRatioF() == uploadedRatio_) return;
    // A screen of another pixel ratio: the display's window is made again at its size, and the
    // frames uploaded at its ratio.
    DestroyServerWindow();
    MakeServerWindow();
    ShowFrame();
}

void XcbDisplay::MakeServerWindow() {
    if (failed_) return;
    if (connection_ == nullptr) {
        Fail(QStringLiteral("showing the frames on the X server failed: Qt has no X connection"));
        return;
    }
    const auto parent = static_cast<xcb_window_t>(window()->winId());
    std::uint8_t refusal = 0;
    const auto geometry =
        Ask(connection_, xcb_get_geometry(connection_, parent), &xcb_get_geometry_reply, refusal);
    if (geometry == nullptr) {
        Fail(RequestFailed("GetGeometry", QStringLiteral("the window"), refusal));
        return;
    }
    const auto attributes = Ask(connection_, xcb_get_window_attributes(connection_, parent),
                                &xcb_get_window_attributes_reply, refusal);
    if (attributes == nullptr) {
        Fail(RequestFailed("GetWindowAttributes", QStringLiteral("the window"), refusal));
        return;
    }
    UploadFrames(geometry->depth, attributes->visual);
    if (failed_) return;

    // At Image1's place, as large as the largest picture, at the window's depth and visual.
    const QSize canvas = Canvas();
    const QPoint corner = mapTo(window(), QPoint(0, 0));
    const std::uint32_t values[] = {windowColourPixel_};
    const xcb_window_t made = xcb_generate_id(connection_);
    if (const std::uint8_t refused =
            Refusal(connection_, xcb_create_window_checked(
                                     connection_, XCB_COPY_FROM_PARENT, made, parent,
                                     static_cast<std::int16_t>(qRound(corner.x() * uploadedRatio_)),
                                     static_cast<std::int16_t>(qRound(corner.y() * uploadedRatio_)),
                                     static_cast<std::uint16_t>(canvas.width()),
                                     static_cast<std::uint16_t>(canvas.height()), 0,
                                     XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                                     XCB_CW_BACK_PIXEL, values))) {
        Fail(RequestFailed("CreateWindow", QStringLiteral("the display's window"), refused));
        return;
    }
    window_ = made;
    // It selects no events: the pointer's go to the window beneath, as they go to Image1.
    if (const std::uint8_t refused =
            Refusal(connection_, xcb_map_window_checked(connection_, window_))) {
        Fail(RequestFailed("MapWindow", QStringLiteral("the display's window"), refused));
        return;
    }
    shownKey_ = kNothingShown;
    connect(window()->windowHandle(), &QWindow::screenChanged, this, &XcbDisplay::FollowScreen,
            Qt::UniqueConnection);
}

void XcbDisplay::UploadFrames(std::uint8_t depth, std::uint32_t visualId) {
    // The layout of a pixel of the window's depth and visual.
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    int bitsPerPixel = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem != 0; xcb_format_next(&f)) {
        if (f.data->depth == depth) bitsPerPixel = f.data->bits_per_pixel;
    }
    const xcb_visualtype_t* visual = nullptr;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem != 0 && visual == nullptr;
         xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem != 0; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem != 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == visualId) visual = v.data;
            }
        }
    }
    if (bitsPerPixel != 32 || visual == nullptr) {
        Fail(QStringLiteral("showing the frames on the X server failed: a window of depth %1 "
                            "and %2 bits a pixel is not one the display can show")
                 .arg(depth)
                 .arg(bitsPerPixel));
        return;
    }
    PixelLayout layout;
    layout.red = visual->red_mask;
    layout.green = visual->green_mask;
    layout.blue = visual->blue_mask;
    // The bits of no colour all set, as Qt's own painting leaves them: opaque in a window of
    // depth 32, and in one of depth 24 the same bytes as the window's other pixels.
    layout.opaque = ~(layout.red | layout.green | layout.blue);
    layout.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    windowColourPixel_ = layout.Pixel(window()->palette().color(QPalette::Window).rgb());

    uploadedRatio_ = devicePixelRatioF();
    const auto drawable = static_cast<xcb_drawable_t>(window()->winId());
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    if (const std::uint8_t refused =
            Refusal(connection_, xcb_create_gc_checked(connection_, gc, drawable, 0, nullptr))) {
        Fail(RequestFailed("CreateGC", QStringLiteral("the frames' upload"), refused));
        return;
    }
    // The most a request may carry, in bytes, less PutImage's own header.
    const std::size_t largestRequest = std::size_t{xcb_get_maximum_request_length(connection_)} * 4;
    const std::size_t putImageHeader = 24;

    const QSize canvas = Canvas();
    for (std::size_t i = 0; i < kAllFrameHolders.size() && !failed_; ++i) {
        const QPixmap& held = holders_[i]->Picture();
        if (held.isNull()) continue;
        const QString whose = QStringLiteral("the picture of %1")
                                  .arg(QLatin1String(HolderName(kAllFrameHolders[i]).data()));
        const QImage picture = held.toImage().convertToFormat(QImage::Format_RGB32);
        const QSize device = DeviceSize(held.size(), uploadedRatio_);
        const std::vector<std::uint8_t> pixels =
            ServerPixels(picture, device, canvas, uploadedRatio_, layout, windowColourPixel_);

        ServerFrame& frame = frames_[i];
        frame.pixmap = xcb_generate_id(connection_);
        if (const std::uint8_t refused =
                Refusal(connection_,
                        xcb_create_pixmap_checked(connection_, depth, frame.pixmap, drawable,
                                                  static_cast<std::uint16_t>(canvas.width()),
                                                  static_cast<std::uint16_t>(canvas.height())))) {
            Fail(RequestFailed("CreatePixmap", whose, refused));
            frame.pixmap = 0;
            break;
        }
        frame.cacheKey = held.cacheKey();
        // In strips of whole rows that each fit in one request.
        const std::size_t rowBytes = static_cast<std::size_t>(canvas.width()) * 4;
        const int rowsPerStrip = static_cast<int>(
            std::max<std::size_t>(1, (largestRequest - putImageHeader) / rowBytes));
        for (int top = 0; top < canvas.height(); top += rowsPerStrip) {
            const int rows = std::min(rowsPerStrip, canvas.height() - top);
            if (const std::uint8_t refused =
                    Refusal(connection_,
                            xcb_put_image_checked(
                                connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, frame.pixmap, gc,
                                static_cast<std::uint16_t>(canvas.width()),
                                static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top),
                                0, depth, static_cast<std::uint32_t>(rows * rowBytes),
                                pixels.data() + static_cast<std::size_t>(top) * rowBytes))) {
                Fail(RequestFailed("PutImage", whose, refused));
                break;
            }
        }
    }
    xcb_free_gc(connection_, gc);
    xcb_flush(connection_);
}

// The display's window, if it still is, and the frames go; a window destroyed with the
// top-level's is only forgotten.
void XcbDisplay::DestroyServerWindow() {
    if (connection_ == nullptr) return;
    if (window_ != 0) xcb_destroy_window(connection_, window_);
    window_ = 0;
    for (ServerFrame& frame : frames_) {
        if (frame.pixmap != 0) xcb_free_pixmap(connection_, frame.pixmap);
        frame = ServerFrame{};
    }
    uploadedRatio_ = 0;
    shownKey_ = kNothingShown;
    xcb_flush(connection_);
}

// Another client may read the screen between the two requests: the window shows the frame
// before until it is cleared, and every pixmap covers the whole window.
void XcbDisplay::ShowFrame() {
    if (window_ == 0 || failed_) return;
    const QPixmap& picture = Picture();
    if (picture.cacheKey() == shownKey_) return;
    if (picture.isNull()) {
        Remember(xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXEL,
                                              &windowColourPixel_)
                     .sequence,
                 "ChangeWindowAttributes");
    } else {
        const auto frame = std::find_if(frames_.begin(), frames_.end(), [&](const ServerFrame& f) {
            return f.cacheKey == picture.cacheKey();
        });
        if (frame == frames_.end()) {
            Fail(
                QStringLiteral("showing a frame on the X server failed: the picture is none of "
                               "the holders'"));
            return;
        }
        Remember(
            xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXMAP, &frame->pixmap)
                .sequence,
            "ChangeWindowAttributes");
    }
    shownKey_ = picture.cacheKey();
    Remember(xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0).sequence, "ClearArea");
    xcb_flush(connection_);
}

// The display window's size and every pixmap's: the largest picture's, at the window's scale.
QSize XcbDisplay::Canvas() const {
    QSize largest;
    for (const ImageBox* holder : holders_) largest = largest.expandedTo(holder->Picture().size());
    return DeviceSize(largest, uploadedRatio_);
}

void XcbDisplay::Remember(unsigned int sequence, const char* name) {
    sent_[nextSent_] = {sequence, name};
    nextSent_ = (nextSent_ + 1) % sent_.size();
}

// Qt's X connection hands error events to native event filters before it logs them.
bool XcbDisplay::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (event->response_type != 0) return false;
    const auto* error = static_cast<const xcb_generic_error_t*>(message);
    for (const SentRequest& request : sent_) {
        if (request.name != nullptr && request.sequence == error->full_sequence) {
            Fail(RequestFailed(request.name, QStringLiteral("showing a frame in Image1"),
                               error->error_code));
            return true;
        }
    }
    return false;
}

void XcbDisplay::Fail(const QString& message) {
    if (failed_) return;
    failed_ = true;
    emit failed(message);
}

}  // namespace kvirl

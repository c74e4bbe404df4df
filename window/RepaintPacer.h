#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <chrono>

#include "window/ReleaseTimer.h"

class QWidget;

namespace kvirl {

// How long a repaint asked for `sinceRepaint` after the last one is held back: until a whole
// refresh interval has passed since that one, never less; not at all once it has.
std::chrono::nanoseconds RepaintHoldTime(std::chrono::nanoseconds refreshInterval,
                                         std::chrono::nanoseconds sinceRepaint);

// Paints a top-level window and all its widgets at most once per refresh of the screen the
// window is on. A screen shows 60 (or 120, 144) pictures a second, so at a 1 ms period the
// other repaints would never be seen, only cost the program and the display server.
//
// Qt's repaint manager gathers every widget's dirty region and asks for one repaint of them all
// with an UpdateRequest event to the top-level window. Holding that event back until a refresh
// interval has passed since the last repaint paces every widget at once, those whose repaint a
// change of the display's size causes included, and loses nothing: the dirty region stays with
// the repaint manager until the held request is let through. A request that comes when the last
// repaint is a refresh interval old or older goes through at once, with no added delay.
//
// A frame that the X server shows without Qt's repaint (XcbDisplay) is paced with the window's
// repaints: asked for by RequestShow(), it is shown at once or with the held repaint.
class RepaintPacer : public QObject {
    Q_OBJECT

  public:
    // Paces `window` for as long as the pacer lives; the window keeps it as a member, so that
    // it is not one of the window's children.
    explicit RepaintPacer(QWidget& window);

    // Asks for a showing outside Qt's repaints: showNow() comes at once if the window may
    // repaint now, or else when the held repaint is let through; one for any number asked.
    void RequestShow();

  signals:
    // What RequestShow() asked for may be shown now.
    void showNow();

    // The release timer failed, at its start or at its wake-up; held repaints can no longer be
    // let through.
    void failed(const QString& message);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::chrono::nanoseconds RefreshInterval() const;
    // Whether a repaint may go now; if not, the release timer is started to let it through.
    bool MayRepaintNow();
    void LetHeldRepaintThrough();

    QWidget& window_;
    QElapsedTimer sinceRepaint_;
    ReleaseTimer release_;
    bool releasing_ = false;
    // What the release timer lets through: Qt's repaint request, which the pacer took, and a
    // showing asked for.
    bool repaintHeld_ = false;
    bool showHeld_ = false;
};

}  // namespace kvirl

#pragma once

#include <QMetaObject>
#include <QObject>

namespace kvirl::testing {

// Keeps a running timer's ticks from reaching anything on their own, so that a test or a
// benchmark decides when each tick comes; the timer stays active, as in the program. Serves any
// timer with a timeout signal: the window's TickTimer and the floor window's QTimer.
inline void HoldTicks(QObject& timer) {
    timer.blockSignals(true);
}

// Delivers one tick of a held timer through the very signal its listeners are connected to.
inline void DeliverTick(QObject& timer) {
    timer.blockSignals(false);
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
    timer.blockSignals(true);
}

}  // namespace kvirl::testing

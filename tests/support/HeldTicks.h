#pragma once

#include <QMetaObject>
#include <QTimer>

namespace kvirl::testing {

// Keeps a running timer's ticks from reaching anything on their own, so that a test or a
// benchmark decides when each tick comes; the timer stays active, as in the program.
inline void HoldTicks(QTimer& timer) {
    timer.blockSignals(true);
}

// Delivers one tick of a held timer through the very signal its listeners are connected to.
inline void DeliverTick(QTimer& timer) {
    timer.blockSignals(false);
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
    timer.blockSignals(true);
}

}  // namespace kvirl::testing

#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

#include "window/TickTimer.h"

namespace kvirl::testing {

// Keeps a running timer's ticks from coming on their own, so that a test or a benchmark decides
// when each tick comes; the timer stays active with its schedule, as in the program.
//
// Timer1 wakes up through the socket notifier on its timerfd: switched off, it takes no
// expiration and so gives no tick, while every other signal of the timer (a failure among them)
// still reaches its listeners. Only Linux's timer has such a notifier, and only once the timer
// has started; rather than hold nothing and let the ticks come, a build for another system
// stops here, and a hold before the start ends the test.
#if !defined(Q_OS_LINUX)
#error "HoldTicks holds the notifier of Linux's timerfd; Windows' waitable timer has none"
#endif

inline void HoldTicks(TickTimer& timer) {
    const QList<QSocketNotifier*> wakeUps = timer.findChildren<QSocketNotifier*>();
    if (wakeUps.isEmpty()) qFatal("HoldTicks: the timer has not started, there is nothing to hold");
    for (QSocketNotifier* wakeUp : wakeUps) wakeUp->setEnabled(false);
}

// The floor window's QTimer: its only signal is the tick.
inline void HoldTicks(QTimer& timer) {
    timer.blockSignals(true);
}

// Delivers one tick of a held timer through the very signal its listeners are connected to.
inline void DeliverTick(TickTimer& timer) {
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

inline void DeliverTick(QTimer& timer) {
    timer.blockSignals(false);
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
    timer.blockSignals(true);
}

}  // namespace kvirl::testing

#pragma once

#include <QtGlobal>

// The system's own timer, which keeps its schedule itself, of the platform the program is built
// for. Both classes have the same operations:
//
//   Arm(first, period)   due `first` from now, then every `period` (none: once); arming anew
//                        clears what was due and not yet taken. The system's timer is made at
//                        the first call.
//   TakeExpirations()    after woken(): whether anything is due; false when the timer was armed
//                        anew since the wake-up was seen.
//   Release()            lets go of the system's timer; nothing comes after. Cannot fail.
//   woken()              the signal of a wake-up, one however many expirations it covers.
//
// A failed system call is thrown by the operation that made it, as a FatalError naming the call.
#if defined(Q_OS_WIN)
#include "window/WaitableTimer.h"
namespace kvirl {
using SystemTimer = WaitableTimer;
}
#else
#include "window/TimerFd.h"
namespace kvirl {
using SystemTimer = TimerFd;
}
#endif

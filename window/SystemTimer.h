#pragma once

#include <QtGlobal>

// The system's own timer, which keeps its schedule itself, of the platform the program is built
// for. Both classes have the operations of window/SystemTimerOperations.h.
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

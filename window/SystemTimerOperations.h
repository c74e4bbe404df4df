#pragma once

#include <QObject>
#include <chrono>
#include <concepts>

namespace kvirl {

// The operations of the system's own timer, which keeps its schedule itself: the timerfd on
// Linux, the waitable timer on Windows (window/SystemTimer.h picks the platform's). Timer1 and
// the repaint pacer's release timer are written against these alone, so each platform's class
// states that it has them, with these very names, parameters and results, right after its
// definition, and a class that drifts fails to compile on its platform:
//
//   Arm(first, period)   due `first` from now, then every `period` (none: once); arming anew
//                        clears what was due and not yet taken. The system's timer is made at
//                        the first call.
//   TakeExpirations()    after woken(): whether anything is due; false when the timer was armed
//                        anew since the wake-up was seen.
//   Release()            lets go of the system's timer; nothing comes after. No system call
//                        of it fails.
//   woken()              the signal of a wake-up, one however many expirations it covers.
//
// A failed system call is thrown by the operation that made it, as a FatalError naming the call.
// What an arming clears is the behaviour of the timer, not its shape: the schedule tests check
// it (tests/window/TimerScheduleTest.cpp).
template <typename Timer>
concept SystemTimerOperations =
    std::derived_from<Timer, QObject> && std::constructible_from<Timer, QObject*> &&
    std::same_as<decltype(&Timer::Arm),
                 void (Timer::*)(std::chrono::nanoseconds, std::chrono::milliseconds)> &&
    std::same_as<decltype(&Timer::TakeExpirations), bool (Timer::*)()> &&
    std::same_as<decltype(&Timer::Release), void (Timer::*)()> &&
    std::same_as<decltype(&Timer::woken), void (Timer::*)()>;

}  // namespace kvirl

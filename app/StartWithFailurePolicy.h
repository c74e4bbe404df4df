#pragma once

#include <QObject>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>

namespace kvirl {

// What is done with the message of a failure of the program's window, whose ticks have stopped
// by then or never started: the program shows it and ends (EndOnFailure); a test program may end
// otherwise.
using FailurePolicy = std::function<void(const QString& message)>;

// What can be started as the program starts its window: a MainWindow, or the FormBinding over a
// window put together otherwise. Start() is false when it failed and failed() has said why;
// failed() says so of a failure later too.
template <typename T>
concept Startable = std::derived_from<T, QObject> && requires(T& startable) {
    { startable.Start() } -> std::same_as<bool>;
    { &T::failed } -> std::same_as<void (T::*)(const QString&)>;
};

// Starts `startable` with every failure of it answered by `onFailure`: those that failed() says,
// from the start on, and one that Start() throws instead, which has no failed() of its own.
// False if the start failed; the window is not shown, as whoever shows it may set it up first.
template <Startable T>
bool StartWithFailurePolicy(T& startable, const FailurePolicy& onFailure) {
    QObject::connect(&startable, &T::failed, &startable, onFailure);
    try {
        return startable.Start();
    } catch (const std::exception& error) {
        onFailure(QString::fromUtf8(error.what()));
        return false;
    }
}

}  // namespace kvirl

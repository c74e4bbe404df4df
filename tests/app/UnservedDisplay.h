#pragma once

#include <QFile>
#include <QString>

namespace kvirl::testing {

// The number of an X display that no server serves on this machine: neither its socket nor its
// lock file is there.
inline int UnservedXDisplay() {
    int display = 77;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display))) {
        ++display;
    }
    return display;
}

}  // namespace kvirl::testing

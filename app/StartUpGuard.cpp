#include "app/StartUpGuard.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "app/DisplayCheck.h"

namespace kvirl {

namespace {

QtMessageHandler gQtHandler = nullptr;
QByteArray gDisplaysTried;

// The displays Qt was given to try: an X server, a Wayland compositor, or both.
QByteArray DisplaysTried(int argc, char* argv[]) {
    QByteArray tried;
    const auto add = [&tried](const char* what, const QByteArray& name) {
        if (name.isEmpty()) return;
        if (!tried.isEmpty()) tried += " or ";
        tried += what + ('"' + name + '"');
    };
    add("display ", X11Display(argc, argv));
    add("Wayland display ", qgetenv("WAYLAND_DISPLAY"));
    return tried.isEmpty() ? QByteArray("the display") : tried;
}

void ReportStartUpFailure(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (type != QtFatalMsg) {
        gQtHandler(type, context, message);
        return;
    }
    // Qt's warnings just before this say why; its fatal message only suggests reinstalling.
    std::fprintf(stderr, "kvirl: cannot open the window on %s\n", gDisplaysTried.constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

StartUpGuard::StartUpGuard(int argc, char* argv[]) {
    gDisplaysTried = DisplaysTried(argc, argv);
    gQtHandler = qInstallMessageHandler(ReportStartUpFailure);
}

StartUpGuard::~StartUpGuard() {
    qInstallMessageHandler(gQtHandler);
}

}  // namespace kvirl

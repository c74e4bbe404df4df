#include "app/StartUpGuard.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace kvirl {

namespace {

QtMessageHandler gQtHandler = nullptr;

void ReportStartUpFailure(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (type != QtFatalMsg) {
        gQtHandler(type, context, message);
        return;
    }
    // Qt's warnings just before this say why; its fatal message only suggests reinstalling.
    std::fprintf(stderr, "kvirl: cannot open the window on display \"%s\"\n",
                 qgetenv("DISPLAY").constData());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

StartUpGuard::StartUpGuard() {
    gQtHandler = qInstallMessageHandler(ReportStartUpFailure);
}

StartUpGuard::~StartUpGuard() {
    qInstallMessageHandler(gQtHandler);
}

}  // namespace kvirl

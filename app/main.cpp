#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/DisplayCheck.h"
#include "packaging/Identity.h"
#include "window/MainWindow.h"

int main(int argc, char* argv[]) {
    if (!kvirl::HasDisplay()) {
        std::fputs(
            "kvirl: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
            "set)\n",
            stderr);
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(kvirl::identity::kApplicationName);
    QApplication::setApplicationDisplayName(QString::fromUtf8(kvirl::identity::kDisplayName));
    QApplication::setApplicationVersion(kvirl::identity::kVersion);
    QGuiApplication::setDesktopFileName(kvirl::identity::kDesktopFileName);

    kvirl::MainWindow window;
    window.show();
    return QApplication::exec();
}

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/DisplayCheck.h"
#include "window/MainWindow.h"

int main(int argc, char* argv[]) {
    if (!kvirl::HasDisplay()) {
        std::fputs("kvirl: no display to open the window on (DISPLAY is not set)\n", stderr);
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kvirl"));
    QApplication::setApplicationVersion(QStringLiteral(KVIRL_VERSION));

    kvirl::MainWindow window;
    window.show();
    return QApplication::exec();
}

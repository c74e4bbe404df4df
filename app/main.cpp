#include <QApplication>
#include <cstdlib>
#include <optional>

#include "app/DisplayCheck.h"
#include "app/QtTranslation.h"
#include "app/StartUpGuard.h"
#include "packaging/Identity.h"
#include "window/MainWindow.h"

int main(int argc, char* argv[]) {
    if (!kvirl::HasDisplay()) return kvirl::ReportNoDisplay();

    std::optional<kvirl::StartUpGuard> startUp(std::in_place);
    QApplication app(argc, argv);
    startUp.reset();
    QApplication::setApplicationName(kvirl::identity::kApplicationName);
    QApplication::setApplicationDisplayName(QString::fromUtf8(kvirl::identity::kDisplayName));
    QApplication::setApplicationVersion(kvirl::identity::kVersion);
    QGuiApplication::setDesktopFileName(kvirl::identity::kDesktopFileName);
    kvirl::InstallQtRussianTranslation(app);

    kvirl::MainWindow window;
    window.show();
    return QApplication::exec();
}

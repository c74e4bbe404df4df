/*
 * Builds the application object, then names it, translates it and checks its arguments, in that
 * order, so that a refusal can already come out in Russian.
 */
#include "app/Application.h"

#include <QGuiApplication>
#include <QString>

#include "app/CommandLine.h"
#include "app/QtTranslation.h"
#include "app/StartUpGuard.h"
#include "packaging/Identity.h"

namespace kvirl {

std::unique_ptr<QApplication> MakeApplication(int& argc, char* argv[], int acceptedArguments) {
    auto application = [&] {
        // Lives only inside the lambda, so Qt's previous message handler is back before the next
        // statement.
        const StartUpGuard startUp(argc, argv);
        return std::make_unique<QApplication>(argc, argv);
    }();
    QApplication::setApplicationName(identity::kApplicationName);
    QApplication::setApplicationDisplayName(QString::fromUtf8(identity::kDisplayName));
    QApplication::setApplicationVersion(identity::kVersion);
    QGuiApplication::setDesktopFileName(identity::kDesktopFileName);
    InstallQtRussianTranslation(*application);
    RefuseOtherArguments(*application, acceptedArguments);
    return application;
}

}  // namespace kvirl

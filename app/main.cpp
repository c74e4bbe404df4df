#include <QApplication>
#include <QObject>
#include <QString>
#include <cstdlib>
#include <memory>

#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/EndOnFailure.h"
#include "app/QtTranslation.h"
#include "app/StartUpGuard.h"
#include "packaging/Identity.h"
#include "window/MainWindow.h"
#include "window/ShowOnScreen.h"

namespace {

// The application object, named as the program is installed, with Qt's own strings in Russian;
// what is left on the command line once Qt has taken its own options is refused.
std::unique_ptr<QApplication> MakeApplication(int& argc, char* argv[]) {
    auto app = [&] {
        const kvirl::StartUpGuard startUp;
        return std::make_unique<QApplication>(argc, argv);
    }();
    QApplication::setApplicationName(kvirl::identity::kApplicationName);
    QApplication::setApplicationDisplayName(QString::fromUtf8(kvirl::identity::kDisplayName));
    QApplication::setApplicationVersion(kvirl::identity::kVersion);
    QGuiApplication::setDesktopFileName(kvirl::identity::kDesktopFileName);
    kvirl::InstallQtRussianTranslation(*app);
    kvirl::RefuseOtherArguments(*app);
    return app;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const auto answered = kvirl::AnswerHelpOrVersion(argc, argv)) return *answered;
    if (!kvirl::HasDisplay(argc, argv)) return kvirl::ReportNoDisplay();
    const auto app = MakeApplication(argc, argv);

    kvirl::MainWindow window;
    QObject::connect(&window, &kvirl::MainWindow::failed, &window,
                     [&window](const QString& message) { kvirl::EndOnFailure(window, message); });
    if (!window.Start()) return EXIT_FAILURE;
    kvirl::ShowOnScreen(window);
    return QApplication::exec();
}

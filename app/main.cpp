#include <QApplication>
#include <cstdlib>
#include <optional>

#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/EndOnFailure.h"
#include "app/QtTranslation.h"
#include "app/StartUpGuard.h"
#include "packaging/Identity.h"
#include "window/FormBinding.h"
#include "window/FormWindow.h"
#include "window/ShowOnScreen.h"
#include "window/WidgetSpinView.h"

int main(int argc, char* argv[]) {
    if (const auto answered = kvirl::AnswerHelpOrVersion(argc, argv)) return *answered;
    if (!kvirl::HasDisplay(argc, argv)) return kvirl::ReportNoDisplay();

    std::optional<kvirl::StartUpGuard> startUp(std::in_place);
    QApplication app(argc, argv);
    startUp.reset();
    QApplication::setApplicationName(kvirl::identity::kApplicationName);
    QApplication::setApplicationDisplayName(QString::fromUtf8(kvirl::identity::kDisplayName));
    QApplication::setApplicationVersion(kvirl::identity::kVersion);
    QGuiApplication::setDesktopFileName(kvirl::identity::kDesktopFileName);
    kvirl::InstallQtRussianTranslation(app);
    kvirl::RefuseOtherArguments(app);

    kvirl::FormWindow window;
    kvirl::WidgetSpinView view(window.controls());
    kvirl::FormBinding binding(window, view);
    QObject::connect(&binding, &kvirl::FormBinding::failed, &window,
                     [&window](const QString& message) { kvirl::EndOnFailure(window, message); });
    if (!binding.Start()) return EXIT_FAILURE;
    kvirl::ShowOnScreen(window);
    return QApplication::exec();
}

/*
 * Enters the event loop only if no start-up step has ended the program first.
 */
#include <QApplication>
#include <cstdlib>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/EndOnFailure.h"
#include "app/StartWithFailurePolicy.h"
#include "window/MainWindow.h"
#include "window/ShowOnScreen.h"

int main(int argc, char* argv[]) {
    if (const auto answered = kvirl::AnswerHelpOrVersion(argc, argv)) return *answered;
    // Reads -platform and -display from argv, so it must run before QApplication removes them.
    if (!kvirl::HasDisplay(argc, argv)) return kvirl::ReportNoDisplay();
    const auto app = kvirl::MakeApplication(argc, argv);

    // Declared after app, so it is destroyed before it.
    kvirl::MainWindow window;
    if (!kvirl::StartWithFailurePolicy(window, kvirl::ProgramFailurePolicy(window))) {
        return EXIT_FAILURE;
    }
    kvirl::ShowOnScreen(window);
    return QApplication::exec();
}

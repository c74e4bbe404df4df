#pragma once

#include <QApplication>
#include <memory>

namespace kvirl {

// The program's application object, made as the program starts, under the start-up guard:
// named as the program is installed (its name, display name, version and desktop file name),
// with Qt's own strings in Russian, and with whatever is left on the command line once Qt has
// taken its own options refused (app/CommandLine.h). The program takes no argument; a test
// program that starts as the program does may take `acceptedArguments` of its own, before or
// after Qt's options, which it then finds in argv, where Qt leaves only what is not its own.
std::unique_ptr<QApplication> MakeApplication(int& argc, char* argv[], int acceptedArguments = 0);

}  // namespace kvirl

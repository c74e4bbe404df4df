#pragma once

#include <optional>

class QCoreApplication;

namespace kvirl {

// The program's command line: -h/--help and -v/--version (on Windows also -? and /?), besides the
// options of Qt's own that QApplication takes (-platform, -display, -style and the like). It
// takes no other option and no argument. Its answers and refusals are told as
// app/CommandLineMessage.h says: on Windows in a message box where nobody would see the standard
// handles.

// Answers --help or --version, before there is a display or an application object, so that
// both work where no window could be opened. Gives the exit status when it has answered.
std::optional<int> AnswerHelpOrVersion(int argc, char* argv[]);

// Once QApplication has taken Qt's own options out of the arguments: an option that is left is
// unknown and ends the program as Qt's parser does, with its message and status 1; so does an
// argument (a file dropped on the program, say), since the program opens no file. Only a test
// program that starts as the program does takes arguments of its own: the first
// `acceptedArguments` are its own and let through.
void RefuseOtherArguments(const QCoreApplication& application, int acceptedArguments);

}  // namespace kvirl

#pragma once

#include <QString>

namespace kvirl {

// What the command line answers: the usage or version asked for, or why it was refused.
enum class CommandLineMessage { Answer, Refusal };

// Tells the command line's answer where its user sees it, by the rule of Qt's own parser. A
// Windows program started from Explorer, a shortcut or cmd.exe has no standard output to write
// to, so there the text comes in a message box titled with the program's name, unless the
// caller gave the program a console or redirected its standard handles (as QProcess and a
// shell's redirection do) or has set QT_COMMAND_LINE_PARSER_NO_GUI_MESSAGE_BOXES. Otherwise,
// and always elsewhere, an answer goes to standard output and a refusal to standard error, in
// UTF-8.
void ShowCommandLineMessage(const QString& text, CommandLineMessage kind);

}  // namespace kvirl

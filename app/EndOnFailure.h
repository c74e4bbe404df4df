#pragma once

#include "app/StartWithFailurePolicy.h"

class QString;
class QWidget;

namespace kvirl {

// What the program does when a control operation has failed: it says what failed on standard
// error and, where somebody can see the screen, in a message box over the window, and ends the
// event loop with status 1. The caller ends the program itself when no event loop runs yet.
void EndOnFailure(QWidget& window, const QString& message);

// The program's failure policy for `window`, which it starts with: EndOnFailure over it.
FailurePolicy ProgramFailurePolicy(QWidget& window);

}  // namespace kvirl

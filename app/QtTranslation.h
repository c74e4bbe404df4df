#pragma once

class QCoreApplication;

namespace kvirl {

// Gives Qt's own strings, such as those of the scroll bar's context menu, in Russian like the
// rest of the interface, whatever the user's locale: the program always loads Qt's Russian
// catalogue (qtbase_ru.qm), from Qt's translations folder, or on Windows from the resources built
// into the executable. The catalogue is the toolkit's own data, like its plugins. Where it is not
// installed, Qt's English stays, silently.
void InstallQtRussianTranslation(QCoreApplication& application);

}  // namespace kvirl

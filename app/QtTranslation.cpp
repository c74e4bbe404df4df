#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace kvirl {

void InstallQtRussianTranslation(QCoreApplication& application) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return;
    }
    // Owned by the application, so that it serves for the whole run.
    translator->setParent(&application);
    QCoreApplication::installTranslator(translator.release());
}

}  // namespace kvirl

#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <memory>

namespace kvirl {

namespace {

QString QtTranslationsFolder() {
#if defined(Q_OS_WIN)
    // Windows has no system catalogue of Qt's translations to read, so the Windows program
    // carries Qt's Russian one inside itself, as a resource (app/CMakeLists.txt).
    return QStringLiteral(":/translations");
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

}  // namespace

void InstallQtRussianTranslation(QCoreApplication& application) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), QtTranslationsFolder())) return;
    // Owned by the application, so that it serves for the whole run.
    translator->setParent(&application);
    QCoreApplication::installTranslator(translator.release());
}

}  // namespace kvirl

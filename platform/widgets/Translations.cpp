#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kesto {
namespace {

const QString QtTextsName = QStringLiteral("qtbase_ja");

} // namespace

// Qt's translations and its default locale are the application's own, process-wide state
// (QCoreApplication::installTranslator, QLocale::setDefault): there is no window to hand them
// to. So that nothing of ours outlives the application, the translator is its child and is
// found there again, instead of in a flag of our own.
bool installJapaneseTranslations() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application->findChild<QTranslator*>(QtTextsName, Qt::FindDirectChildrenOnly))
        return true;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(application);
    if (!translator->load(QtTextsName, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    translator->setObjectName(QtTextsName);
    return true;
}

} // namespace kesto

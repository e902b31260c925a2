#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kesto {

bool installJapaneseTranslations() {
    static bool installed = false;
    if (installed)
        return true;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Owned by the application, so they live as long as the texts they translate.
    auto* qtTexts = new QTranslator(QCoreApplication::instance());
    if (!qtTexts->load(QStringLiteral("qtbase_ja"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return false;
    }
    // Ours is asked first (the translator installed last is), so it fills in what Qt's own
    // leaves in English; it is built into the program, so it is always there.
    auto* ourTexts = new QTranslator(QCoreApplication::instance());
    if (!ourTexts->load(QStringLiteral(":/translations/kesto_qt_ja.qm"))) {
        delete ourTexts;
        delete qtTexts;
        return false;
    }
    installed = QCoreApplication::installTranslator(qtTexts) &&
                QCoreApplication::installTranslator(ourTexts);
    return installed;
}

} // namespace kesto

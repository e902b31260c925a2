// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kesto {
namespace {

const QString QtTextsName = QStringLiteral("qtbase_ja");
const QString OurTextsName = QStringLiteral("kesto_qt_ja");

} // namespace

// Qt's translations and its default locale are the application's own, process-wide state
// (QCoreApplication::installTranslator, QLocale::setDefault): there is no window to hand them
// to. So that nothing of ours outlives the application, the translators are its children and
// are found there again, instead of in a flag of our own.
bool installJapaneseTranslations() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application->findChild<QTranslator*>(OurTextsName, Qt::FindDirectChildrenOnly))
        return true;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* qtTexts = new QTranslator(application);
    if (!qtTexts->load(QtTextsName, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return false;
    }
    // Ours is asked first (the translator installed last is), so it fills in what Qt's own
    // leaves in English; it is built into the program, so it is always there.
    auto* ourTexts = new QTranslator(application);
    if (!ourTexts->load(QStringLiteral(":/translations/kesto_qt_ja.qm"))) {
        delete ourTexts;
        delete qtTexts;
        return false;
    }
    qtTexts->setObjectName(QtTextsName);
    ourTexts->setObjectName(OurTextsName);
    return QCoreApplication::installTranslator(qtTexts) &&
           QCoreApplication::installTranslator(ourTexts);
}

} // namespace kesto

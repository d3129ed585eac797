/*
 * Loads up to two translators, registers those that load with the application and hands their
 * ownership to the caller.
 */
#include "client/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace client {

std::vector<std::unique_ptr<QTranslator>> installTranslations(const QLocale& locale) {
    std::vector<std::unique_ptr<QTranslator>> installed;
    const auto install = [&](const QString& name, const QString& folder) {
        auto translator = std::make_unique<QTranslator>();
        // Tries "de_DE", then "de", as the locale's languages say.
        if (!translator->load(locale, name, QStringLiteral("_"), folder)) return;
        // The application gets a bare pointer; moving the unique_ptr below leaves the translator
        // at the same address. Destroying it later also takes it out of the application.
        QCoreApplication::installTranslator(translator.get());
        installed.push_back(std::move(translator));
    };
    install(QStringLiteral("parlomine-client"), QStringLiteral(":/i18n"));
    install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return installed;
}

}  // namespace client

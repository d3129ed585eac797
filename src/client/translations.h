// The chat client's translations, and Qt's own for the texts it passes on.
#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

namespace client {

// Installs into the application the client's translation for `locale` (built
// into the program, German and French so far) and Qt's own (the socket's
// error messages, the standard buttons), where there is one; gives the
// installed translators, which stay in use for as long as they live. For a
// language without a translation the client speaks English.
std::vector<std::unique_ptr<QTranslator>> installTranslations(const QLocale& locale);

}  // namespace client

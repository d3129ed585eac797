// The client speaks the user's language where it has a translation, and
// English elsewhere.
#include "client/translations.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/clientlog.h"
#include "clientfixture.h"
#include "support/namedrows.h"

namespace {

using testsupport::PrintTo;

struct Case {
    const char* name;
    const char* locale;
    const char* connect;  // the Connect button
    const char* to;       // the addressee's label
    const char* joined;   // a presence line's end
};

class Translations : public ::testing::TestWithParam<Case> {};

TEST_P(Translations, TheWindowAndTheLogSpeakTheLocalesLanguage) {
    const Case& c = GetParam();
    testsupport::TemporaryConfig config;
    // Installed for this test only: they go when the translators do.
    const auto translators = client::installTranslations(QLocale(c.locale));
    client::ClientWindow window;
    EXPECT_EQ(window.cmdConnect->text(), QString::fromUtf8(c.connect));
    EXPECT_EQ(window.lblTo->text(), QString::fromUtf8(c.to));
    EXPECT_EQ(client::joinedText(), QString::fromUtf8(c.joined));
}

INSTANTIATE_TEST_SUITE_P(
    Client, Translations,
    ::testing::Values(Case{"German", "de_DE", "Verbinden", "An alle", "hat den Raum betreten."},
                      Case{"AustrianGerman", "de_AT", "Verbinden", "An alle",
                           "hat den Raum betreten."},
                      Case{"French", "fr_FR", "Se connecter", "\u00c0 tout le monde",
                           "est entr\u00e9 dans le salon."},
                      Case{"Japanese", "ja_JP", "Connect", "To everyone", "has joined the room."}),
    testsupport::RowName());

TEST(Translations, EnglishAgainOnceTheTranslatorsAreGone) {
    testsupport::TemporaryConfig config;
    { const auto translators = client::installTranslations(QLocale("de_DE")); }
    client::ClientWindow window;
    EXPECT_EQ(window.cmdConnect->text(), "Connect");
}

}  // namespace

// What was said, kept on disk when the user asks: off by default, shown again
// at the next start above a marker, forgotten on request, bounded in size.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include "client/historyfile.h"
#include "client/historywriter.h"
#include "clientfixture.h"

using testsupport::waitFor;

namespace {

class History : public testsupport::ClientFixture {
protected:
    // The user's data folder, a temporary one, for as long as the test runs.
    void SetUp() override {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        ClientFixture::SetUp();
    }
    void TearDown() override {
        ClientFixture::TearDown();
        qunsetenv("XDG_DATA_HOME");
    }
    QString file() const { return client::historyPath("127.0.0.1", port); }
    QStringList files() const {
        return QDir(data.path()).entryList(QDir::Files | QDir::NoDotAndDotDot) +
               QDir(QFileInfo(file()).path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    QTemporaryDir data;
};

TEST_F(History, IsNotKeptUnlessTheUserAsks) {
    EXPECT_FALSE(window.actKeepHistory->isChecked());
    join("Zoe");
    auto bob = joined("Bob");
    bob->say("Bob", "not for the disk");
    ASSERT_TRUE(waitFor([&] { return logHas("not for the disk"); }));
    testsupport::settle(client::History::kBatchMs + 200);
    EXPECT_TRUE(files().isEmpty()) << files().join(", ").toStdString();
}

TEST_F(History, IsShownAgainAtTheNextStartAboveAMarkerAndCanBeForgotten) {
    window.actKeepHistory->setChecked(true);
    window.spnHistoryLines->setValue(2);
    join("Zoe");
    auto bob = joined("Bob");
    for (const char* text : {"one", "two", "three"}) bob->say("Bob", text);
    ASSERT_TRUE(waitFor([&] { return logHas("Bob: three"); }));
    // Plain text on disk, within a batch's time, with the day and time.
    ASSERT_TRUE(waitFor([&] {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("Bob: three\n");
    }));
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(
        QRegularExpression("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d Bob has joined the room.\n")))
        << text.toStdString();
    bob.reset();

    client::ClientWindow next;  // a new start, on the same server
    const QString log = next.rtbChat->Text();
    EXPECT_FALSE(log.contains("Bob: one"));  // two lines asked for
    EXPECT_TRUE(log.contains("Bob: two"));
    EXPECT_LT(log.indexOf("Bob: three"), log.indexOf("said before, from the history"));

    next.actForgetHistory->trigger();
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(file()); }));
}

TEST(HistoryWriter, KeepsItsFileUnderItsCapCutAtWholeLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath("history/a_1.log");
    client::HistoryWriter writer(4096);
    for (int i = 0; i < 500; ++i) writer.append(path, {QStringLiteral("line number %1").arg(i)});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_LE(text.size(), 4096);
    EXPECT_TRUE(text.startsWith("line number ")) << text.left(40).toStdString();
    EXPECT_TRUE(text.endsWith("line number 499\n"));
    EXPECT_EQ(client::lastHistoryLines(path, 2),
              (QStringList{"line number 498", "line number 499"}));
}

}  // namespace

// The servers' settings: the configuration file, the options over it, and
// the messages for what is wrong.
#include "app/serverconfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/sockets/socketarray.h"
#include "server/chatserver.h"
#include "support/namedrows.h"

namespace {

using testsupport::PrintTo;

// What one reading gave. When the file or an option is refused, settings holds no value and error
// carries the reason, so a test has to check settings before it looks inside.
struct Read {
    std::optional<app::ServerSettings> settings;
    QString error;
};

// Reads the settings as the service would, from a file holding `contents`
// (no file at all when it is null) and the options `arguments`.
Read read(const char* contents, QStringList arguments = {},
          app::ServerProgram program = app::ServerProgram::Service) {
    // A new name each time: QSettings keeps what it read of a file name for
    // the life of the process.
    static QTemporaryDir dir;
    // Only the folder changes from call to call: the first file is 1/parlomine.conf, the second
    // 2/parlomine.conf. The base name stays the same because expected messages and the check of
    // settings->file match on "parlomine.conf".
    static int count = 0;
    const QString path = dir.filePath(QStringLiteral("%1/parlomine.conf").arg(++count));
    // QFile creates no folders, so without this the open below would fail and the case would end
    // up testing a missing file.
    QDir().mkpath(QFileInfo(path).path());
    // Null and "" differ here: null leaves the path absent, while an empty string would still
    // create a file with nothing in it.
    if (contents) {
        // The scope of this QFile ends before the settings are read. Its destructor flushes and
        // closes it, so the reader finds the whole contents on disk.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(contents);
    }
    app::CommandLine commandLine("parlomined", "test", app::CommandLine::QtOptions::None);
    app::addServerOptions(commandLine, program);
    // Prepending runs backwards, so the last one added comes first: {"--port", "6679"} becomes
    // parlomined --config <path> --port 6679.
    arguments.prepend(path);
    arguments.prepend("--config");
    arguments.prepend("parlomined");
    Read result;
    // EXPECT rather than ASSERT, as gtest's fatal assertions return without a value and can't be
    // used in a function that returns one.
    EXPECT_FALSE(commandLine.parse(arguments).has_value());
    result.settings = app::readServerSettings(commandLine, &result.error);
    return result;
}

// The values differ from the defaults wherever the next test states one, such as port 6678 against
// 6677, so a key that was silently ignored would show. Sizes count in powers of 1024: 4K is 4096
// and 1G is 2 to the 30th.
TEST(ServerConfig, ReadsEverySettingOfTheServerSection) {
    const Read r = read(
        "[server]\n"
        "port = 6678\n"
        "exit_page = \"https://intranet.example/bye?a=1,b=2\"\n"
        "log_messages = true\n"
        "max_message = 4K\n"
        "output_cap = 2M\n"
        "output_budget = 1G\n"
        "allow = 10.0.0.0/8, 192.168.1.7 fd00::/8\n"
        "welcome = Hello, and welcome; be kind.\\n  Second line.\n"
        "listen = fd00::5\n");
    // This must stop the test on failure: the lines below dereference the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(r.settings) << r.error.toStdString();
    EXPECT_EQ(r.settings->port, 6678);
    EXPECT_EQ(r.settings->exitPage, QString("https://intranet.example/bye?a=1,b=2"));
    EXPECT_TRUE(r.settings->logMessages);
    EXPECT_EQ(r.settings->maxMessage, 4096);
    EXPECT_EQ(r.settings->outputCap, 2 * 1024 * 1024);
    EXPECT_EQ(r.settings->outputBudget, qint64(1) << 30);
    // The line in the file separates its first two networks with a comma and a space, the last two
    // with a space alone. Both forms must split without leaving empty entries.
    EXPECT_EQ(r.settings->allow, (QStringList{"10.0.0.0/8", "192.168.1.7", "fd00::/8"}));
    // As written: QSettings would split at the comma and end at the ';'.
    EXPECT_EQ(r.settings->welcome, "Hello, and welcome; be kind.\n  Second line.");
    EXPECT_EQ(r.settings->listen, "fd00::5");
    EXPECT_TRUE(r.settings->file.endsWith("parlomine.conf"));
}

TEST(ServerConfig, WithoutSettingsKeepsTheProgramsDefaults) {
    const Read r = read("[server]\n");
    ASSERT_TRUE(r.settings) << r.error.toStdString();
    EXPECT_EQ(r.settings->port, 6677);
    EXPECT_FALSE(r.settings->exitPage);  // the window design's page
    EXPECT_FALSE(r.settings->logMessages);
    // The three limits stay without a value rather than being filled with a default, so "not set"
    // can be told from a figure someone wrote down.
    EXPECT_FALSE(r.settings->maxMessage);
    EXPECT_FALSE(r.settings->outputCap);
    EXPECT_FALSE(r.settings->outputBudget);
}

// An empty value is not the same as a missing key: here the optional holds an empty string, while
// in the test above it holds nothing. Comparing with QString("") fails for an optional without a
// value, so it tells the two apart.
TEST(ServerConfig, AnEmptyExitPageOpensNone) {
    const Read r = read("[server]\nexit_page =\n");
    ASSERT_TRUE(r.settings) << r.error.toStdString();
    EXPECT_EQ(r.settings->exitPage, QString(""));
}

// Each option contradicts a value in the file. The empty --exit-page must count as given and
// replace a real address, and 2048 must replace 1K, which is 1024.
TEST(ServerConfig, OptionsWinOverTheFile) {
    const Read r = read("[server]\nport = 6678\nexit_page = https://a.example/\nmax_message = 1K\n",
                        {"--port", "6679", "--exit-page", "", "--max-message", "2048"},
                        app::ServerProgram::Console);
    ASSERT_TRUE(r.settings) << r.error.toStdString();
    EXPECT_EQ(r.settings->port, 6679);
    EXPECT_EQ(r.settings->exitPage, QString(""));
    EXPECT_EQ(r.settings->maxMessage, 2048);
}

// On the LAN by default under the host's name; an empty name is the default too.
TEST(ServerConfig, AnnouncementIsOnUnderTheHostsNameUnlessSetOtherwise) {
    const Read defaults = read("[server]\nannounce_name =\n");
    ASSERT_TRUE(defaults.settings) << defaults.error.toStdString();
    EXPECT_TRUE(defaults.settings->announce);
    // Unlike exit_page, an empty announce_name is read as no value at all.
    EXPECT_FALSE(defaults.settings->announceName);
    const Read set = read("[server]\nannounce = no\nannounce_name = Front desk\n");
    ASSERT_TRUE(set.settings) << set.error.toStdString();
    EXPECT_FALSE(set.settings->announce);
    EXPECT_EQ(set.settings->announceName, QString("Front desk"));
}

// One refused configuration: the file's contents, with null for no file, the options added after
// --config, and a part of the expected message.
struct BadCase {
    const char* name;
    const char* contents;
    QStringList arguments;
    // Matched as a substring, since the full text can include a temporary path that changes with
    // each run. It must not be empty, because every string contains the empty one.
    const char* message;
};

class BadSettings : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSettings, AreRefusedWithAMessageNamingTheSettingAndTheValue) {
    const Read r = read(GetParam().contents, GetParam().arguments);
    EXPECT_FALSE(r.settings);
    EXPECT_TRUE(r.error.contains(GetParam().message)) << r.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ServerConfig, BadSettings,
    ::testing::Values(
        BadCase{"NamedFileMissing", nullptr, {}, "parlomine.conf: no such file."},
        BadCase{"NotIni", "[server\nport=1\n", {}, "not an INI file"},
        BadCase{"UnknownKey", "[server]\nprot = 6678\n", {}, "[server] has no setting \"prot\""},
        BadCase{"UnknownSection",
                "[sever]\nport = 6678\n",
                {},
                "parlomine.conf: there is no section [sever]"},
        BadCase{"SecondSection",
                "[server]\nport = 6678\n[other]\nanything = goes\n",
                {},
                "there is no section [other]"},
        // QSettings does not list a section without keys; a header typed
        // wrong is still an error.
        BadCase{"EmptyUnknownSection",
                "[server]\nport = 6678\n[sever]\n",
                {},
                "there is no section [sever]"},
        BadCase{
            "NoSection", "port = 6678\n", {}, "parlomine.conf: \"port\" is outside any section"},
        BadCase{"AllowNotANetwork",
                "[server]\nallow = 10.0.0.0/8, office\n",
                {},
                "allow: \"office\" is not an IPv4 or IPv6 network"},
        BadCase{"AllowPrefixTooLong",
                "[server]\nallow = 10.0.0.0/33\n",
                {},
                "\"10.0.0.0/33\" has a prefix length that is not 0 to 32"},
        BadCase{"AllowBitsPastThePrefix",
                "[server]\nallow = 10.1.2.3/8\n",
                {},
                "bits set past its prefix; the network is 10.0.0.0/8"},
        BadCase{"ListenNotAnAddress",
                "[server]\nlisten = 192.168.1.0/24\n",
                {},
                "listen: \"192.168.1.0/24\" is not an IPv4 or IPv6 address"},
        BadCase{"PortZero", "[server]\nport = 0\n", {}, "port: \"0\" is not a port number"},
        BadCase{"PortTooHigh", "[server]\nport = 70000\n", {}, "\"70000\" is not a port"},
        BadCase{"RelativeExitPage",
                "[server]\nexit_page = bye.html\n",
                {},
                "exit_page: \"bye.html\" is not an absolute address"},
        BadCase{"LogMessagesNotABool",
                "[server]\nlog_messages = maybe\n",
                {},
                "\"maybe\" is not true or false"},
        BadCase{"AnnounceNotABool",
                "[server]\nannounce = maybe\n",
                {},
                "announce: \"maybe\" is not true or false"},
        // DNS-SD allows 63 bytes: 32 two-byte letters are 64.
        BadCase{"AnnounceNameTooLong",
                "[server]\nannounce_name = éééééééééééééééééééééééééééééééé\n",
                {},
                "is longer than 63 bytes"},
        BadCase{"SizeNegative", "[server]\nmax_message = -1\n", {}, "\"-1\" is not a size"},
        BadCase{"SizeZero", "[server]\noutput_cap = 0\n", {}, "output_cap: \"0\" is not a size"},
        BadCase{"SizeUnknownUnit", "[server]\noutput_cap = 8T\n", {}, "\"8T\" is not a size"},
        BadCase{"SizeOverflowing",
                "[server]\noutput_budget = 99999999999999999999\n",
                {},
                "is not a size"},
        BadCase{"MessageTooLong", "[server]\nmax_message = 1G\n", {}, "\"1G\" is not a size"},
        BadCase{"BudgetBelowCap",
                "[server]\noutput_cap = 8M\noutput_budget = 1M\n",
                {},
                "parlomine.conf: [server]: output_budget must be at least output_cap"},
        BadCase{"BadOptionOverAGoodFile",
                "[server]\nport = 6678\n",
                {"--max-message", "x"},
                "--max-message: \"x\" is not a size"}),
    testsupport::RowName());

// Takes the path as it stands, where read() always makes its own, so a test can pass a folder or a
// file with special permissions.
QString errorReading(const QString& path) {
    app::CommandLine commandLine("parlomined", "test", app::CommandLine::QtOptions::None);
    app::addServerOptions(commandLine, app::ServerProgram::Service);
    EXPECT_FALSE(commandLine.parse({"parlomined", "--config", path}));
    QString error;
    EXPECT_FALSE(app::readServerSettings(commandLine, &error));
    return error;
}

TEST(ServerConfig, AFolderIsRefused) {
    QTemporaryDir dir;
    EXPECT_TRUE(errorReading(dir.path()).contains("cannot be read"));
}

TEST(ServerConfig, AnUnreadableFileIsRefused) {
    // Permission bits do not stop root from reading, so the file below would open and the expected
    // refusal would not come.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    QFile file(dir.filePath("locked.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The contents are valid, which leaves the permissions as the only cause for a refusal.
    file.write("[server]\nport = 6678\n");
    file.close();
    // An empty set clears every permission bit. The temporary folder can still be removed
    // afterwards, as deleting a file needs write access to its folder, not to the file.
    file.setPermissions(QFileDevice::Permissions());
    EXPECT_TRUE(errorReading(file.fileName()).contains("cannot be read"));
}

}  // namespace

namespace {

// The file the packages install lists every setting, commented out, with its
// default: uncommented, it must read back as exactly the programs' defaults.
TEST(ServerConfig, ShippedFileDocumentsTheDefaultsItWouldSet) {
    QFile shipped(PARLOMINE_SOURCE_DIR "/resources/service/parlomine.conf");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray text = shipped.readAll();
    const Read asShipped = read(text.constData());
    ASSERT_TRUE(asShipped.settings) << asShipped.error.toStdString();
    EXPECT_FALSE(asShipped.settings->maxMessage);  // every setting commented out

    // Only the leading '#' goes, and only from lines that also hold a '=': "#output_cap = 8M"
    // becomes "output_cap = 8M", while prose without a '=' stays a comment. A prose line in the
    // shipped file that contains a '=' would be uncommented too and read as a setting.
    QByteArray uncommented;
    for (const QByteArray& line : text.split('\n'))
        uncommented += (line.startsWith("#") && line.contains('=') ? line.mid(1) : line) + '\n';
    const Read r = read(uncommented.constData());
    ASSERT_TRUE(r.settings) << r.error.toStdString();
    EXPECT_EQ(r.settings->port, server::ChatServer::kPort);
    EXPECT_FALSE(r.settings->logMessages);
    // An optional without a value never equals a number, so this and the next two checks also fail
    // if the shipped file loses the line for that setting.
    EXPECT_EQ(r.settings->maxMessage, server::ChatServer::kMaxMessage);
    EXPECT_EQ(r.settings->outputCap, platform::SocketArray::kOutputCap);
    EXPECT_EQ(r.settings->outputBudget, platform::SocketArray::kOutputBudget);
    // Holds only if the shipped file lists exit_page with nothing after the '='; without the line
    // there would be no value.
    EXPECT_EQ(r.settings->exitPage, QString(""));
    EXPECT_TRUE(r.settings->announce);
    EXPECT_FALSE(r.settings->announceName);
}

// The README and the shipped file give the output limits' defaults as 8M
// and 4G, sizes in powers of 1024: the figures the programs keep when the
// file says nothing.
TEST(ServerConfig, OutputLimitsDefaultToEightMebibytesAndFourGibibytes) {
    EXPECT_EQ(platform::SocketArray::kOutputCap, qint64(8) * 1024 * 1024);
    // The product starts as qint64 because 4 GiB is 4294967296, more than a 32-bit int can hold.
    EXPECT_EQ(platform::SocketArray::kOutputBudget, qint64(4) * 1024 * 1024 * 1024);
    QFile shipped(PARLOMINE_SOURCE_DIR "/resources/service/parlomine.conf");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = shipped.readAll().split('\n');
    // The list compares whole lines, so a change of spacing or a trailing carriage return in the
    // shipped file fails here as well as a changed figure.
    EXPECT_TRUE(lines.contains("#output_cap = 8M"));
    EXPECT_TRUE(lines.contains("#output_budget = 4G"));
}

}  // namespace

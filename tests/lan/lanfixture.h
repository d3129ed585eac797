// The LAN tests' fixture: a real avahi-daemon on the private system bus that
// lan.sh made, started for each test and stopped after it, and the servers'
// announcements as avahi-browse (Avahi's own client, independent of ours)
// reports them.
#pragma once

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cctype>
#include <functional>
#include <memory>
#include <vector>

#include "support/serverprocess.h"
#include "support/waitfor.h"

namespace lantest {

// One line of `avahi-browse -rpt`: a service resolved on one interface and
// address family.
struct Seen {
    QString interface, protocol, name, host, address;
    int port = 0;
    QStringList txt;  // "key=value", as announced
};

// avahi-browse -p writes names with \DDD (decimal) for some bytes and \c for
// others.
inline QString unescape(const QByteArray& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && std::isdigit(uchar(text[i + 1]))) {
            out += char(text.mid(i + 1, 3).toInt());
            i += 3;
        } else if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[++i];
        } else {
            out += text[i];
        }
    }
    return QString::fromUtf8(out);
}

// Every _parlomine._tcp service on the LAN now, resolved, one entry per
// interface and family.
inline std::vector<Seen> browse() {
    QProcess process;
    process.start("avahi-browse", {"-rpt", "_parlomine._tcp"});
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    std::vector<Seen> seen;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        // =;if;proto;name;type;domain;host;address;port;"txt" "txt"
        const QList<QByteArray> f = line.split(';');
        if (f.size() < 10 || f[0] != "=") continue;
        Seen s{QString::fromUtf8(f[1]),
               QString::fromUtf8(f[2]),
               unescape(f[3]),
               QString::fromUtf8(f[6]),
               QString::fromUtf8(f[7]),
               f[8].toInt(),
               {}};
        const QByteArray txt = f.mid(9).join(';');
        for (const QByteArray& quoted : txt.split('"')) {
            if (!quoted.trimmed().isEmpty()) s.txt << QString::fromUtf8(quoted);
        }
        seen.push_back(s);
    }
    return seen;
}

// The lines of `seen` that announce `name`.
inline std::vector<Seen> named(const std::vector<Seen>& seen, const QString& name) {
    std::vector<Seen> out;
    for (const Seen& s : seen) {
        if (s.name == name) out.push_back(s);
    }
    return out;
}

class Lan : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("PARLOMINE_LAN_AVAHI_CONF"))
            GTEST_SKIP() << "run by tests/lan/lan.sh, in namespaces with a private system bus";
        ASSERT_TRUE(startAvahi());
    }
    void TearDown() override {
        servers.clear();  // each ends with its own process
        stopAvahi();
    }

    // Starts avahi-daemon; true once its state is running.
    bool startAvahi() {
        avahi = std::make_unique<QProcess>();
        // Its log is in the test's output only when it does not start.
        avahi->setProcessChannelMode(QProcess::MergedChannels);
        avahi->start("avahi-daemon", {"-f", qEnvironmentVariable("PARLOMINE_LAN_AVAHI_CONF"),
                                      "--no-drop-root", "--no-chroot", "--no-rlimits"});
        if (!avahi->waitForStarted(10000)) return false;
        if (testsupport::waitFor([&] { return avahiState() == 2; }, 20000)) return true;  // running
        ADD_FAILURE() << "avahi-daemon did not start: " << avahi->readAll().toStdString();
        return false;
    }
    void stopAvahi() {
        if (!avahi || avahi->state() == QProcess::NotRunning) return;
        avahi->terminate();
        if (!avahi->waitForFinished(10000)) {
            avahi->kill();
            avahi->waitForFinished();
        }
    }
    // Avahi's server state, -1 while it is not on the bus.
    static int avahiState() {
        const QDBusMessage reply = QDBusConnection::systemBus().call(
            QDBusMessage::createMethodCall("org.freedesktop.Avahi", "/",
                                           "org.freedesktop.Avahi.Server", "GetState"),
            QDBus::Block, 2000);
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toInt() : -1;
    }

    // Starts `program` (parlomined, or the console with -platform offscreen)
    // on `port` with the [server] lines `config`; true once it listens.
    testsupport::ServerProcess& startServer(const QString& program, quint16 port,
                                            const QString& config,
                                            const QStringList& environment = {}) {
        const QString path = dir.filePath(QStringLiteral("server%1.conf").arg(port));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(("[server]\n" + config).toUtf8());
        file.close();
        QStringList arguments{"--config", path, "--port", QString::number(port)};
        if (program.endsWith("parlomine-server"))
            arguments << "-platform"
                      << "offscreen";
        servers.push_back(std::make_unique<testsupport::ServerProcess>());
        servers.back()->start(program, arguments, environment);
        EXPECT_TRUE(servers.back()->waitListening(port)) << servers.back()->errors().toStdString();
        return *servers.back();
    }

    // Waits (20 s at most) until avahi-browse's lines for `name` satisfy `done`.
    static bool waitBrowsed(const QString& name,
                            const std::function<bool(const std::vector<Seen>&)>& done,
                            std::vector<Seen>* last = nullptr) {
        std::vector<Seen> seen;
        const bool ok = testsupport::waitFor(
            [&] {
                seen = named(browse(), name);
                return done(seen);
            },
            20000);
        if (last) *last = seen;
        return ok;
    }

    QTemporaryDir dir;
    std::unique_ptr<QProcess> avahi;
    std::vector<std::unique_ptr<testsupport::ServerProcess>> servers;
};

}  // namespace lantest

// parlomined started by a test on a free port with a configuration file of
// the test's own, so that the machine's file never comes into it.
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "support/freeport.h"
#include "support/serverprocess.h"
#include "support/waitfor.h"

namespace apptest {

class ConfiguredService {
public:
    // `serverSection`: the lines of the file's [server] section.
    explicit ConfiguredService(const QByteArray& serverSection) {
        QFile file(configPath());
        file.open(QIODevice::WriteOnly);
        file.write("[server]\n" + serverSection + '\n');
    }
    QString configPath() const { return dir_.filePath("parlomine.conf"); }

    // Starts it on a free port; true once it listens.
    bool start(const QStringList& environment = {}) {
        port = testsupport::freeLoopbackPort();
        process.start(PARLOMINED_BINARY,
                      {"--port", QString::number(port), "--config", configPath()}, environment);
        return process.waitListening(port);
    }
    // Its log's lines so far, without the time stamp a terminal's lines start with.
    QStringList lines() {
        static const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d ");
        QStringList out;
        for (QString line : process.errors().split('\n', Qt::SkipEmptyParts))
            out << line.remove(stamp);
        return out;
    }
    // Waits until a line of the log holds `text`.
    bool logs(const QString& text) {
        return testsupport::waitFor([&] { return process.errors().contains(text); }, 10000);
    }

    quint16 port = 0;
    testsupport::ServerProcess process;

private:
    QTemporaryDir dir_;
};

}  // namespace apptest

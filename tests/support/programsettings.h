// Settings of a test's own for a program it starts, so that nothing of the
// machine's or the developer's changes what the test sees: a configuration
// file for a server (the console or the service) in place of the machine's,
// and a home with its configuration, data and cache folders in place of the
// user's. They live in a temporary folder that goes with the object.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class ProgramSettings {
public:
    ProgramSettings();
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

    // The server's configuration file: empty (every setting at its default)
    // until writeConfig.
    QString configFile() const;
    void writeConfig(const QByteArray& text) const;
    // `arguments` with "--config" and configFile() before them, unless they
    // name a configuration file already.
    QStringList withConfig(const QStringList& arguments) const;

    // The folder XDG_CONFIG_HOME names: the client keeps its settings under it.
    QString configHome() const;
    // `environment` with HOME and the XDG folders inside the temporary folder.
    QProcessEnvironment withHome(QProcessEnvironment environment) const;

private:
    QTemporaryDir dir_;
};

}  // namespace testsupport

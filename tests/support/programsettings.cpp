/*
 * Sets up a throwaway home and an empty server configuration as soon as the object is made. A test
 * passes a program's arguments through withConfig and its environment through withHome. Both hand
 * out paths into the temporary folder, so the object must outlive the program.
 */
#include "support/programsettings.h"

#include <QDir>
#include <QFile>

namespace testsupport {

ProgramSettings::ProgramSettings() {
    for (const char* folder : {"home", "home/.config", "home/.local/share", "home/.cache"})
        QDir(dir_.path()).mkpath(folder);
    writeConfig({});
}

QString ProgramSettings::configFile() const {
    return dir_.filePath("parlomine.conf");
}

void ProgramSettings::writeConfig(const QByteArray& text) const {
    QFile file(configFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
}

QStringList ProgramSettings::withConfig(const QStringList& arguments) const {
    for (const QString& argument : arguments)
        if (argument == "--config" || argument.startsWith("--config=")) return arguments;
    // First: an option the test leaves without its value must not take it.
    return QStringList{"--config", configFile()} + arguments;
}

QString ProgramSettings::configHome() const {
    return dir_.filePath("home/.config");
}

// Works on a copy: these variables replace inherited values and all others pass through.
QProcessEnvironment ProgramSettings::withHome(QProcessEnvironment environment) const {
    environment.insert("HOME", dir_.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", configHome());
    environment.insert("XDG_DATA_HOME", dir_.filePath("home/.local/share"));
    environment.insert("XDG_CACHE_HOME", dir_.filePath("home/.cache"));
    environment.insert("XDG_STATE_HOME", dir_.filePath("home/.local/state"));
    return environment;
}

}  // namespace testsupport

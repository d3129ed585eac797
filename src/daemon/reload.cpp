/*
 * Re-reads the configuration of a running server and applies it in place, reading it completely
 * before anything is touched so that a failed read leaves the server and its settings as they
 * were.
 */
#include "daemon/reload.h"

#include "app/applysettings.h"

namespace service {

QString SettingsSource(const app::ServerSettings& settings) {
    if (!settings.file.isEmpty()) return "settings from " + settings.file;
    return "no configuration file (" + app::defaultConfigFile() + " not found); the defaults";
}

bool ReloadSettings(const app::CommandLine& commandLine, app::ServerSettings& running,
                    server::ChatService& chat, ServiceConsole& console, QString* error) {
    QString why;
    std::optional<app::ServerSettings> read = app::readServerSettings(commandLine, &why);
    if (!read) {
        console.Note("reload failed, the running settings stay: " + why,
                     ServiceConsole::Priority::Error);
        if (error) *error = why;
        return false;
    }
    // Compared while `read` still holds the file's own values; once port and listen are
    // overwritten below, a change to them could no longer be seen.
    for (const QString& name : app::settingsNeedingRestart(running, *read)) {
        console.Note(QStringLiteral("%1 changed; it takes effect at a restart (systemctl restart "
                                    "parlomined), which closes every connection.")
                         .arg(name),
                     ServiceConsole::Priority::Warning);
    }
    read->port = running.port;  // still listening where it started
    read->listen = running.listen;
    app::applyServerSettings(*read, chat);
    console.setLogMessages(read->logMessages);
    // Stored with the port and address really in use, so the next reload compares the file with
    // those.
    running = *read;
    console.Note("reloaded: " + SettingsSource(running) + '.', ServiceConsole::Priority::Notice);
    return true;
}

}  // namespace service

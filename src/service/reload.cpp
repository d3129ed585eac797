/*
 * Words the outcome of a reload for the log, while app::reloadServerSettings does the reading and
 * applying.
 */
#include "service/reload.h"

#include "app/applysettings.h"

namespace service {

QString settingsSource(const app::ServerSettings& settings) {
    if (!settings.file.isEmpty()) return "settings from " + settings.file;
    return "no configuration file (" + app::defaultConfigFile() + " not found); the defaults";
}

bool reloadSettings(const app::CommandLine& commandLine, app::ServerSettings& running,
                    server::ChatService& chat, ServiceConsole& console, QString* error) {
    QString why;
    const std::optional<QStringList> waiting =
        app::reloadServerSettings(commandLine, running, chat, &why);
    // No value means failure; an empty list is a success in which nothing waits for a restart.
    if (!waiting) {
        console.note("reload failed, the running settings stay: " + why,
                     ServiceConsole::Priority::Error);
        if (error) *error = why;
        return false;
    }
    for (const QString& name : *waiting) {
        console.note(QStringLiteral("%1 changed; it takes effect at a restart (systemctl restart "
                                    "parlomined), which closes every connection.")
                         .arg(name),
                     ServiceConsole::Priority::Warning);
    }
    // The console holds its own copy of this switch, so the new value in running has no effect on
    // chat logging until it is handed over here.
    console.setLogMessages(running.logMessages);
    console.note("reloaded: " + settingsSource(running) + '.', ServiceConsole::Priority::Notice);
    return true;
}

}  // namespace service

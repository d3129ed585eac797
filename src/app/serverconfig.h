// The server's settings, from the configuration file and the command line,
// shared by the console and the service. QtCore only.
#pragma once

#include <QString>
#include <optional>

#include "app/commandline.h"

namespace app {

// What an administrator can set. A field left unset keeps the program's own
// default (the server library's limits, the window design's exit page).
struct ServerSettings {
    quint16 port = 6677;
    std::optional<QString> exitPage;  // empty: open no page at the exit
    bool logMessages = false;         // the service writes chat text to its log
    std::optional<qint64> maxMessage;
    std::optional<qint64> outputCap;
    std::optional<qint64> outputBudget;
    bool announce = true;                // published on the LAN through Avahi
    std::optional<QString> announceName;  // unset: the host's name
};

// The options only one of the programs has.
enum class ServerProgram { Console, Service };

// The file read when --config names none; a missing default file is no error.
QString defaultConfigFile();

// Declares --config and the settings' options: --port, --max-message,
// --output-cap, --output-budget, and --exit-page for the console or
// --log-messages for the service.
void addServerOptions(CommandLine& commandLine, ServerProgram program);

// Reads the file's [server] section, then lets the options given win over it.
// On error gives std::nullopt with a message naming the file or the option;
// the programs end with status 2 then.
std::optional<ServerSettings> readServerSettings(const CommandLine& commandLine, QString* error);

// A size in bytes: decimal digits with an optional K, M or G (powers of 1024).
std::optional<qint64> parseSize(const QString& text);

}  // namespace app

// The server's settings, from the configuration file and the command line,
// shared by the console and the service. QtCore only.
#pragma once

#include <QString>
#include <optional>

#include "app/commandline.h"
#include "chat/protocol.h"

namespace app {

// What an administrator can set. A field left unset keeps the program's own
// default (the server library's limits, the window design's exit page).
struct ServerSettings {
    quint16 port = chat::kDefaultPort;
    std::optional<QString> exitPage;  // empty: open no page at the exit
    bool logMessages = false;         // the service writes chat text to its log
    std::optional<qint64> maxMessage;
    std::optional<qint64> outputCap;
    std::optional<qint64> outputBudget;
    std::optional<qint64> inputBudget;
    // On by default for the programs (the server library leaves them off):
    // a LAN's clients get them without anyone asking.
    int maxPerAddress = kDefaultMaxPerAddress;
    qint64 floodRate = kDefaultFloodRate;  // bytes a second; 0 for none
    qint64 floodBurst = kDefaultFloodBurst;

    // Connections from one address at most. A terminal server or an office
    // behind one NAT may put a few hundred users behind one address; a
    // thousand is more than any of them has, and 20 such hosts would still
    // be needed to take the 20,000 sockets of a machine.
    static constexpr int kDefaultMaxPerAddress = 1000;
    // What one connection may send: 64 KiB a second, with a burst of 256 KiB.
    // A person types a few lines a minute; a pasted page (a few KiB), and even
    // four messages of the longest size, go through at once. A sender past
    // it is read later, so even a reader on a 1 MB/s link keeps up with the
    // fastest sender. Each message counts as at least 1 KiB.
    static constexpr qint64 kDefaultFloodRate = 64 * 1024;
    static constexpr qint64 kDefaultFloodBurst = 256 * 1024;
    // Networks a connection may come from, as written ("10.0.0.0/8",
    // "fd00::/8", a single address); empty: every address.
    QStringList allow;
    // Sent to each newcomer after its user list, one chat message per line;
    // empty: nothing.
    QString welcome;
    // The one address to listen on; empty: every address of the machine.
    QString listen;
    // The configuration file in effect; empty when none was found.
    QString file;
    bool announce = true;                 // published on the LAN through Avahi
    std::optional<QString> announceName;  // unset: the host's name
};

// The options only one of the programs has.
enum class ServerProgram { Console, Service };

// The file read when --config names none; a missing default file is no error.
QString defaultConfigFile();

// Declares --config and the settings' options: --port, --max-message,
// --output-cap, --output-budget, --input-budget, --max-per-address,
// --flood-rate, --flood-burst, and --exit-page for the console or
// --log-messages for the service.
void addServerOptions(CommandLine& commandLine, ServerProgram program);

// Reads the file's [server] section, then lets the options given win over it.
// The file holds [server] only: another section, or a key outside any
// section, is an error, as is a key [server] does not know.
// On error gives std::nullopt with a message naming the file or the option;
// the programs end with status 2 then. Read again on SIGHUP (a reload).
std::optional<ServerSettings> readServerSettings(const CommandLine& commandLine, QString* error);

// A size in bytes: decimal digits with an optional K, M or G (powers of 1024).
std::optional<qint64> parseSize(const QString& text);

}  // namespace app

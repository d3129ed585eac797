#include "app/serverconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QUrl>

#include "platform/sockets/networklist.h"

namespace app {

namespace {

// Above these a value is a typing error rather than a choice: a chat message
// of 64 MiB, or output memory beyond a terabyte.
constexpr qint64 kMaxMessageLimit = qint64(64) * 1024 * 1024;
constexpr qint64 kOutputLimit = qint64(1) << 40;

// Each setting once, with its key in the file and its option: both programs
// read every key of the shared file, each offers the options it uses.
struct Setting {
    const char* key;
    const char* option;
};
constexpr Setting kPort{"port", "port"};
constexpr Setting kExitPage{"exit_page", "exit-page"};
constexpr Setting kLogMessages{"log_messages", "log-messages"};
constexpr Setting kMaxMessage{"max_message", "max-message"};
constexpr Setting kOutputCap{"output_cap", "output-cap"};
constexpr Setting kOutputBudget{"output_budget", "output-budget"};
constexpr Setting kInputBudget{"input_budget", "input-budget"};
constexpr Setting kMaxPerAddress{"max_per_address", "max-per-address"};
constexpr Setting kFloodRate{"flood_rate", "flood-rate"};
constexpr Setting kFloodBurst{"flood_burst", "flood-burst"};
constexpr Setting kAllow{"allow", "allow"};
constexpr Setting kWelcome{"welcome", "welcome"};
constexpr Setting kListen{"listen", "listen"};
// From the file only: neither program declares these options.
constexpr Setting kAnnounce{"announce", "announce"};
constexpr Setting kAnnounceName{"announce_name", "announce-name"};
constexpr Setting kAll[] = {kPort,          kExitPage,    kLogMessages,   kMaxMessage,
                            kOutputCap,     kOutputBudget, kInputBudget,  kMaxPerAddress,
                            kFloodRate,     kFloodBurst,  kAllow,         kWelcome,
                            kListen,        kAnnounce,    kAnnounceName};

// A budget for what all clients sent and the server has not handled must
// hold at least a few of the longest messages; past a terabyte it is a
// typing error. An allowance is at most 1 GiB a second.
constexpr qint64 kInputBudgetLow = qint64(1) << 20;
constexpr qint64 kFloodLimit = qint64(1) << 30;

// A welcome longer than this is a file pasted by mistake: every newcomer
// would receive it.
constexpr qsizetype kWelcomeLimit = 4096;

std::optional<bool> parseBool(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == "true" || t == "yes" || t == "on" || t == "1") return true;
    if (t == "false" || t == "no" || t == "off" || t == "0") return false;
    return std::nullopt;
}

// An exit page is an absolute address (https://..., file:///...); a bare word
// would be opened as a file name relative to wherever the program started.
bool isPageAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.isRelative();
}

// Checks one value and stores it; a message without the name of its source
// when it is bad.
std::optional<QString> apply(const Setting& setting, const QString& text,
                             ServerSettings& settings) {
    const QString quoted = '"' + text + '"';
    const auto size = [&](qint64 low, qint64 high,
                          std::optional<qint64>& field) -> std::optional<QString> {
        const std::optional<qint64> bytes = parseSize(text);
        if (!bytes || *bytes < low || *bytes > high) {
            return QStringLiteral(
                       "%1 is not a size from %2 to %3 bytes (a number, with K, M or "
                       "G for KiB, MiB or GiB).")
                .arg(quoted)
                .arg(low)
                .arg(high);
        }
        field = *bytes;
        return std::nullopt;
    };
    const QString key = QString::fromLatin1(setting.key);
    if (key == kPort.key) {
        const std::optional<quint16> port = CommandLine::parsePort(text);
        if (!port) return quoted + " is not a port number (1 to 65535).";
        settings.port = *port;
    } else if (key == kExitPage.key) {
        if (!text.isEmpty() && !isPageAddress(text))
            return quoted + " is not an absolute address such as https://example.org/.";
        settings.exitPage = text;
    } else if (key == kLogMessages.key) {
        const std::optional<bool> on = parseBool(text);
        if (!on) return quoted + " is not true or false.";
        settings.logMessages = *on;
    } else if (key == kMaxMessage.key) {
        return size(1, kMaxMessageLimit, settings.maxMessage);
    } else if (key == kOutputCap.key) {
        return size(1, kOutputLimit, settings.outputCap);
    } else if (key == kOutputBudget.key) {
        return size(1, kOutputLimit, settings.outputBudget);
    } else if (key == kInputBudget.key) {
        return size(kInputBudgetLow, kOutputLimit, settings.inputBudget);
    } else if (key == kMaxPerAddress.key) {
        bool ok = false;
        const int count = text.trimmed().toInt(&ok);
        if (!ok || count < 0 || count > 32766)
            return quoted + " is not a number of connections from 0 (no limit) to 32766.";
        settings.maxPerAddress = count;
    } else if (key == kFloodRate.key || key == kFloodBurst.key) {
        std::optional<qint64> bytes;
        if (const auto error = size(0, kFloodLimit, bytes)) return error;
        (key == kFloodRate.key ? settings.floodRate : settings.floodBurst) = *bytes;
    } else if (key == kAllow.key) {
        // A list, by commas or spaces: "10.0.0.0/8, 192.168.1.0/24 fd00::/8".
        QString listError;
        const QStringList networks = text.split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts);
        if (!platform::NetworkList::parse(networks, &listError))
            return listError;
        settings.allow = networks;
    } else if (key == kListen.key) {
        const QString address = text.trimmed();
        // One address, which is a network of one.
        if (!address.isEmpty() &&
            (address.contains('/') || !platform::NetworkList::parse({address})))
            return quoted + " is not an IPv4 or IPv6 address such as 192.168.1.5 or fd00::5.";
        settings.listen = address;
    } else if (key == kWelcome.key) {
        if (text.size() > kWelcomeLimit)
            return QStringLiteral("is longer than %1 characters.").arg(kWelcomeLimit);
        settings.welcome = text;
    } else if (key == kAnnounce.key) {
        const std::optional<bool> on = parseBool(text);
        if (!on) return quoted + " is not true or false.";
        settings.announce = *on;
    } else if (key == kAnnounceName.key) {
        // A DNS-SD instance name is at most 63 bytes of UTF-8 (RFC 6763 §4.1.1).
        if (text.trimmed().toUtf8().size() > 63) return quoted + " is longer than 63 bytes.";
        if (!text.trimmed().isEmpty()) settings.announceName = text.trimmed();
    }
    return std::nullopt;
}

// QSettings splits an unquoted value at its commas; put them back, so that an
// address with a comma in its query reads as written.
QString textOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(',');
    return value.toString();
}

// The file's lines, for what QSettings does not tell.
QStringList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll()).split('\n');
}

// Every section the file names, empty ones included (QSettings lists only
// the sections that hold a key).
QStringList sectionsOf(const QString& path) {
    QStringList sections;
    for (const QString& line : linesOf(path)) {
        const QString t = line.trimmed();
        if (t.startsWith('[') && t.endsWith(']')) sections << t.mid(1, t.size() - 2).trimmed();
    }
    return sections;
}

// The value of `key` in [server] as the line holds it, for text meant for
// people: QSettings would split "Hello, world" at its comma into a list and
// lose the space, and end the text at a ';'. Quotes around the whole value
// are taken off, and \n, \" and \\ stand for a line break, a quote and a
// backslash, as QSettings reads them.
QString rawValue(const QString& path, const QString& key) {
    QString section;
    QString value;
    for (const QString& line : linesOf(path)) {
        const QString t = line.trimmed();
        if (t.startsWith('[') && t.endsWith(']')) {
            section = t.mid(1, t.size() - 2).trimmed();
        } else if (section == "server" && t.section('=', 0, 0).trimmed() == key &&
                   t.contains('=')) {
            value = t.section('=', 1).trimmed();  // the last one wins, as in QSettings
        }
    }
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            text += next == 'n' ? QChar('\n') : next;
        } else {
            text += value[i];
        }
    }
    return text;
}

std::optional<QString> readFile(const QString& path, bool named, ServerSettings& settings) {
    const QFileInfo info(path);
    if (!info.exists()) {
        if (!named) return std::nullopt;  // no file: the defaults
        return path + ": no such file.";
    }
    if (!info.isFile() || !info.isReadable()) return path + ": cannot be read.";
    QSettings file(path, QSettings::IniFormat);
    if (file.status() == QSettings::FormatError) return path + ": not an INI file.";
    if (file.status() != QSettings::NoError) return path + ": cannot be read.";

    // QSettings takes only ';' for comments and reads "#port = 6677" as a key
    // named "#port"; administrators write '#', so such keys are comments here.
    const auto isComment = [](const QString& key) { return key.startsWith('#'); };
    // The file is the servers' alone: a misspelt section ("[sever]") or
    // settings before any section would otherwise be ignored without a word
    // while the defaults run.
    for (const QString& key : file.childKeys()) {
        if (!isComment(key))
            return QStringLiteral("%1: \"%2\" is outside any section; settings go under [server].")
                .arg(path, key);
    }
    for (const QString& group : sectionsOf(path)) {
        if (group != "server")
            return QStringLiteral("%1: there is no section [%2]; settings go under [server].")
                .arg(path, group);
    }
    // In [server] every key must be known, so that a misspelt one is not
    // silently ignored either.
    file.beginGroup("server");
    const QStringList keys = file.childKeys();
    for (const QString& key : keys) {
        if (isComment(key)) continue;
        const Setting* setting = nullptr;
        for (const Setting& s : kAll) {
            if (key == QLatin1String(s.key)) setting = &s;
        }
        if (!setting) return QStringLiteral("%1: [server] has no setting \"%2\".").arg(path, key);
        const QString text =
            key == kWelcome.key ? rawValue(path, key) : textOf(file.value(key));
        if (const auto error = apply(*setting, text, settings))
            return QStringLiteral("%1: [server] %2: %3").arg(path, key, *error);
    }
    settings.file = info.absoluteFilePath();
    return std::nullopt;
}

}  // namespace

QString defaultConfigFile() {
    return QStringLiteral(PARLOMINE_CONFIG_FILE);
}

void addServerOptions(CommandLine& commandLine, ServerProgram program) {
    commandLine.addOption({"config",
                           QStringLiteral("Read the settings from FILE (default %1; options win "
                                          "over the file).")
                               .arg(defaultConfigFile()),
                           "FILE"});
    commandLine.addOption({kListen.option,
                           "Listen on ADDRESS only (default: every address of the machine, IPv4 "
                           "and IPv6).",
                           "ADDRESS"});
    commandLine.addOption({kPort.option,
                           "Listen on TCP port N (default 6677; a second server beside it needs "
                           "another).",
                           "N"});
    if (program == ServerProgram::Console) {
        commandLine.addOption({kExitPage.option,
                               "Open the web page URL when the console closes; an empty URL "
                               "opens none.",
                               "URL"});
    } else {
        commandLine.addOption({kLogMessages.option,
                               "Write the chat messages to the log too (not by default: the "
                               "text is the users')."});
    }
    commandLine.addOption({kMaxMessage.option,
                           "Drop a client that sends a message longer than SIZE (default 64K).",
                           "SIZE"});
    commandLine.addOption({kOutputCap.option,
                           "Drop a client whose unread output reaches SIZE (default 8M).", "SIZE"});
    commandLine.addOption(
        {kOutputBudget.option,
         "Drop the slowest readers while all unread output passes SIZE (default 4G).", "SIZE"});
    commandLine.addOption({kInputBudget.option,
                           "Read less, then drop the longest unfinished messages, while what "
                           "all clients sent and the server has not handled nears SIZE "
                           "(default 64M).",
                           "SIZE"});
    commandLine.addOption({kMaxPerAddress.option,
                           "Refuse connections from an address that has N already (default "
                           "1000; 0 for no limit).",
                           "N"});
    commandLine.addOption({kFloodRate.option,
                           "Read a client that sends more than SIZE a second later (default "
                           "64K; 0 for no limit).",
                           "SIZE"});
    commandLine.addOption({kFloodBurst.option,
                           "What a client may send at once above its rate (default 256K).",
                           "SIZE"});
}

std::optional<ServerSettings> readServerSettings(const CommandLine& commandLine, QString* error) {
    ServerSettings settings;
    const bool named = commandLine.isSet("config");
    const QString path = named ? commandLine.value("config") : defaultConfigFile();
    if (auto message = readFile(path, named, settings)) {
        if (error) *error = *message;
        return std::nullopt;
    }
    for (const Setting& s : kAll) {
        const QString option = QString::fromLatin1(s.option);
        if (!commandLine.has(option) || !commandLine.isSet(option)) continue;
        // A flag has no value: given, it is on.
        const QString text =
            s.key == kLogMessages.key ? QStringLiteral("true") : commandLine.value(option);
        if (auto message = apply(s, text, settings)) {
            if (error) *error = "--" + option + ": " + *message;
            return std::nullopt;
        }
    }
    // A bad pair of values names where it came from: the options, or the file.
    const auto badPair = [&](const Setting& first, const Setting& second, const char* why) {
        const bool fromOptions =
            commandLine.isSet(first.option) || commandLine.isSet(second.option);
        if (error) {
            *error = (fromOptions ? QStringLiteral("--%1, --%2").arg(first.option, second.option)
                                  : settings.file + ": [server]") +
                     ": " + why;
        }
        return std::nullopt;
    };
    if (settings.outputCap && settings.outputBudget &&
        *settings.outputBudget < *settings.outputCap)
        return badPair(kOutputBudget, kOutputCap, "output_budget must be at least output_cap.");
    // Below one message's least charge, a sender would wait for every message.
    if (settings.floodRate > 0 && settings.floodBurst < 1024)
        return badPair(kFloodBurst, kFloodRate, "flood_burst must be at least 1K while flood_rate is set.");
    return settings;
}

std::optional<qint64> parseSize(const QString& text) {
    QString digits = text.trimmed();
    int shift = 0;
    if (!digits.isEmpty()) {
        switch (digits.back().toUpper().unicode()) {
            case 'K':
                shift = 10;
                break;
            case 'M':
                shift = 20;
                break;
            case 'G':
                shift = 30;
                break;
            default:
                break;
        }
        if (shift) digits.chop(1);
    }
    if (digits.isEmpty()) return std::nullopt;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // Beyond 2^50 the shifted value could overflow; no limit here is that large.
    if (!ok || value > (qint64(1) << 50) >> shift) return std::nullopt;
    return value << shift;
}

}  // namespace app

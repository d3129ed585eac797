/*
 * Wraps Qt's parser so that a program can answer help, version and mistakes before it has an
 * application object. Options are declared first, then parse() runs once over the arguments and
 * either gives an exit status or lets the program go on. Port options are remembered by name as
 * they are added, which lets parse() check them all and port() read them afterwards without an
 * error path.
 */
#include "app/commandline.h"

#include <QCoreApplication>
#include <cstdio>

namespace app {

namespace {

// QGuiApplication's and QApplication's own options, with and without a value.
// QApplication removes them from argv itself; here they only have to pass.
// X11's "-name" is left out: the client has a --name of its own.
const char* const kQtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",        "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",         "stylesheet",
    "display",     "geometry",           "title",         "qmljsdebugger",
};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

CommandLine::CommandLine(const QString& program, const QString& description, QtOptions qtOptions)
    : program_(program) {
    parser_.addOption({{"h", "help"}, "Show this help and exit."});
    parser_.addOption({{"v", "version"}, "Show the version and exit."});
    if (qtOptions == QtOptions::None) {
        // Without Qt's options the parser keeps its default for single dashes, where "-abc" means
        // -a -b -c, and "-platform" is not accepted as a long option.
        parser_.setApplicationDescription(description);
        return;
    }
    // "-platform offscreen" is how Qt spells its options: one dash, long names.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setApplicationDescription(
        description +
        "\n\nQt's own options are accepted too, for example -platform offscreen to run without a "
        "display, or -style fusion.");
    for (const char* name : kQtValueOptions) {
        // The value name makes the parser take the next argument as this option's value; without
        // it, "offscreen" in "-platform offscreen" would be left over as an unexpected argument.
        QCommandLineOption option(QString::fromLatin1(name), QString(), "value");
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser_.addOption(option);
    }
    for (const char* name : kQtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser_.addOption(option);
    }
}

void CommandLine::addPortOption(const QString& name, const QString& description,
                                quint16 defaultPort) {
    addOption(QCommandLineOption(name, description, "N", QString::number(defaultPort)));
    portOptions_ << name;
}

std::optional<int> CommandLine::parse(const QStringList& arguments) {
    // The parser's parse() reports failure to the caller, where process() would exit the program
    // by itself and needs an application object.
    if (!parser_.parse(arguments)) return fail(parser_.errorText());
    // Answered before the checks below, so "--help --port 0" still shows the help. An unknown
    // option has already failed above.
    if (parser_.isSet("help")) {
        QString help = parser_.helpText();
        // Qt puts this placeholder in the usage line while no application object exists to give
        // the name.
        help.replace("<executable_name>", program_);
        print(stdout, help);
        return 0;
    }
    if (parser_.isSet("version")) {
        print(stdout, program_ + ' ' + QCoreApplication::applicationVersion() + '\n');
        return 0;
    }
    if (!parser_.positionalArguments().isEmpty()) {
        return fail(QStringLiteral("unexpected argument \"%1\".")
                        .arg(parser_.positionalArguments().constFirst()));
    }
    for (const QString& name : portOptions_) {
        // value() falls back to the option's default, so a default of 0 would be refused here as
        // well.
        if (!parsePort(parser_.value(name))) {
            return fail(QStringLiteral("--%1: \"%2\" is not a port number (1 to 65535).")
                            .arg(name, parser_.value(name)));
        }
    }
    return std::nullopt;
}

quint16 CommandLine::port(const QString& name) const {
    // After a successful parse() an option from addPortOption holds a valid port; 0 comes back
    // only for text that is not one.
    return parsePort(parser_.value(name)).value_or(0);
}

std::optional<quint16> CommandLine::parsePort(const QString& text) {
    // toUInt alone would take " 80" and "+80"; a port is plain digits.
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
    }
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // Empty text and numbers too large for uint clear `ok`; "0" and "65536" convert but fall
    // outside the range.
    if (!ok || value < 1 || value > 65535) return std::nullopt;
    return quint16(value);
}

int CommandLine::fail(const QString& message) const {
    print(stderr,
          program_ + ": " + message + "\nTry '" + program_ + " --help' for more information.\n");
    return 2;
}

QStringList argumentList(int argc, char** argv) {
    QStringList list;
    // Decodes with the locale's encoding, the same one print() writes in.
    for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
    return list;
}

}  // namespace app

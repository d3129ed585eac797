// The command line shared by the programs: help, version, Qt's own options
// and port numbers, read before the application object exists.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace app {

// Parsing happens before QApplication is made, so that --help, --version and a
// bad option answer without a display. Qt's own options (-platform offscreen,
// -style fusion, ...) are therefore declared here too, hidden from the help, and
// left in the arguments for QApplication to take.
class CommandLine {
public:
    // Whether the program takes Qt's window system options (-platform, -style, ...).
    enum class QtOptions { Gui, None };

    // `program` is the executable's name as the help and errors show it.
    CommandLine(const QString& program, const QString& description,
                QtOptions qtOptions = QtOptions::Gui);

    // An option with a value that must be a TCP port, 1 to 65535.
    void addPortOption(const QString& name, const QString& description, quint16 defaultPort);
    void addOption(const QCommandLineOption& option) {
        parser_.addOption(option);
        declared_ << option.names();
    }
    // Whether an option of that name was declared (isSet warns about others).
    bool has(const QString& name) const { return declared_.contains(name); }

    // Parses `arguments` (the program's own path first). Gives std::nullopt when
    // the program should run; otherwise it has printed the help or the version
    // (stdout, status 0) or a one-line error with a hint (stderr, status 2) and
    // gives that exit status.
    std::optional<int> parse(const QStringList& arguments);

    quint16 port(const QString& name) const;
    bool isSet(const QString& name) const { return parser_.isSet(name); }
    QString value(const QString& name) const { return parser_.value(name); }
    QStringList positionalArguments() const { return parser_.positionalArguments(); }

    // 1 to 65535 in decimal, nothing else.
    static std::optional<quint16> parsePort(const QString& text);

    // Prints "program: message" and the hint to stderr; gives the status 2.
    int fail(const QString& message) const;

private:
    QString program_;
    QCommandLineParser parser_;
    QStringList portOptions_;
    QStringList declared_;
};

// argv as a list, for parse().
QStringList argumentList(int argc, char** argv);

}  // namespace app

/*
 * Maps a server's host and port to its log file, and reads back the end of such a file.
 */
#include "client/historyfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include "client/historywriter.h"

namespace client {

QString historyPath(const QString& host, quint16 port) {
    // Lower-cased first, as the pattern below keeps only small letters: host "My Host" with port
    // 6677 ends up as "my_host_6677.log".
    QString name = host.toLower() + '_' + QString::number(port);
    static const QRegularExpression unsafe(QStringLiteral("[^a-z0-9._-]"));
    name.replace(unsafe, QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("history/") + name + QStringLiteral(".log"));
}

QStringList lastHistoryLines(const QString& path, int count) {
    QFile file(path);
    if (count <= 0 || !file.open(QIODevice::ReadOnly)) return {};
    // The file never grows much past its cap, so its tail is small.
    const qint64 from = std::max<qint64>(0, file.size() - HistoryWriter::kMaxBytes);
    file.seek(from);
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (from > 0 && !lines.isEmpty()) lines.removeFirst();  // cut in the middle
    // Five lines and a count of 2 give mid(3), the last two; a count of 10 is clamped to start at
    // 0 and returns all five.
    return lines.mid(std::max<qsizetype>(0, lines.size() - count));
}

}  // namespace client

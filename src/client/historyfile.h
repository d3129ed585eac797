// The chat client's log of a server on disk: where it is and how it is read.
#pragma once

#include <QString>
#include <QStringList>

namespace client {

// One file per server, "<host>_<port>.log" in the "history" folder of the
// user's data folder (QStandardPaths::AppDataLocation), plain UTF-8 text, one
// line of the log a line. Characters a file name should not hold are "_".
QString historyPath(const QString& host, quint16 port);

// The last `count` lines of the file at `path`; none when it does not exist
// or cannot be read. Reads no more than the file's tail.
QStringList lastHistoryLines(const QString& path, int count);

}  // namespace client

/*
 * Does the disk work for the history: each append opens the file, writes its batch in one go and
 * checks the resulting size, which may lead to a trim.
 */
#include "client/historywriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

namespace client {

void HistoryWriter::append(const QString& path, const QStringList& lines) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning("parlomine-client: cannot write the history file %s: %s", qPrintable(path),
                 qPrintable(file.errorString()));
        return;
    }
    QByteArray text;
    for (const QString& line : lines) text += line.toUtf8() + '\n';
    file.write(text);
    const qint64 size = file.size();
    file.close();
    if (size > maxBytes_) trim(path);
}

void HistoryWriter::trim(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Half the limit, not all of it, is kept, so that the next rewrite comes only after about
    // another half has been appended. The offset is positive, as append() calls this only above
    // the limit.
    file.seek(file.size() - maxBytes_ / 2);
    QByteArray kept = file.readAll();
    file.close();
    // Without a newline indexOf() gives -1, so nothing is removed.
    kept.remove(0, kept.indexOf('\n') + 1);  // from the next whole line
    // Written aside and renamed: a crash leaves the old file or the new one.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return;
    out.write(kept);
    out.commit();
}

void HistoryWriter::forget(const QString& path) {
    QFile::remove(path);
}

}  // namespace client

/*
 * Draws an icon chosen by the subject the caller names; the path itself matters only for a drive's
 * kind or a file's extension. LoadShellIcon trims the path and picks theme names for the subject,
 * themeOrFallback tries them in order before settling for Qt's own provider icon, and the result
 * becomes a square Picture.
 */
#include "platform/shellicons.h"

#include <QFileIconProvider>
#include <QIcon>
#include <QMimeDatabase>

#include "platform/volumes.h"

namespace platform {

namespace {

QIcon themeOrFallback(const QString& name, const QString& generic, const QIcon& fallback) {
    QIcon icon = QIcon::fromTheme(name);
    // A theme may have no icon for the specific name, so the broader one comes next; callers
    // without one pass {} and drop straight to the fallback.
    if (icon.isNull() && !generic.isEmpty()) icon = QIcon::fromTheme(generic);
    return icon.isNull() ? fallback : icon;
}

QIcon driveIcon(const QString& root) {
    QFileIconProvider provider;
    switch (getDriveType(root)) {
        case kDriveRemovable:
            return themeOrFallback("drive-removable-media", {},
                                   provider.icon(QAbstractFileIconProvider::Drive));
        case kDriveCdRom:
            return themeOrFallback("media-optical", {},
                                   provider.icon(QAbstractFileIconProvider::Drive));
        case kDriveRemote:
            return themeOrFallback("folder-remote", {},
                                   provider.icon(QAbstractFileIconProvider::Network));
        // Every kind not listed above is shown as a hard disk.
        default:
            return themeOrFallback("drive-harddisk", {},
                                   provider.icon(QAbstractFileIconProvider::Drive));
    }
}

}  // namespace

Picture LoadShellIcon(const QString& path, int size, IconSubject subject) {
    const int side = size == 0 ? 16 : 32;
    QString target = path;
    // The length test keeps the root "/" whole. Only one slash goes: "/home/" becomes "/home", but
    // "/a//" becomes "/a/".
    if (target.size() > 1 && target.endsWith(u'/')) target.chop(1);
    QIcon icon;
    if (subject == IconSubject::Drive) {
        icon = driveIcon(target);
    } else if (subject == IconSubject::Folder) {
        icon = themeOrFallback("folder", {},
                               QFileIconProvider().icon(QAbstractFileIconProvider::Folder));
    } else {
        // By name only, as the key is: reading a file's content to type it
        // would make the first file of a key decide for the others by chance.
        const QMimeDatabase mimes;
        // An unknown extension still gives a valid type, application/octet-stream.
        const QMimeType type = mimes.mimeTypeForFile(target, QMimeDatabase::MatchExtension);
        icon = themeOrFallback(type.iconName(), type.genericIconName(),
                               QFileIconProvider().icon(QAbstractFileIconProvider::File));
    }
    return Picture::fromIcon(icon, QSize(side, side));
}

}  // namespace platform

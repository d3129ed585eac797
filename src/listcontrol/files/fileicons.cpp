// File icons: the theme's icon for a path's type, cached per type by the list.
#include "listcontrol/files/fileicons.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

#include "listcontrol/files/drives.h"
#include "listcontrol/items/mclistbox.h"

const platform::Picture* IconCache::find(const QString& key) const {
    const auto it = icons_.constFind(key);
    return it == icons_.constEnd() ? nullptr : &it.value();
}

void IconCache::insert(const QString& key, const platform::Picture& picture) {
    if (icons_.size() >= kMaxIcons && !icons_.contains(key)) icons_.clear();
    icons_.insert(key, picture);
}

QString IconKey(const QString& path, IconSubject subject) {
    switch (subject) {
        case IconSubject::Drive:
            return path;  // each drive keeps its own icon
        case IconSubject::Folder:
            // Folders share one icon of their own, whatever their names: a
            // folder "notes.txt" must not lend its icon to the text files.
            return QStringLiteral("folder");
        case IconSubject::File:
            break;
    }
    // The extension of the file's own name: a dot in a parent folder's name
    // says nothing about the file.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringLiteral("default") : name.mid(dot + 1).toLower();
}

bool IsPerFileType(const QString& key) {
    static const QStringList kOwnIcons = {"exe", "lnk", "ico", "ani", "cur"};
    return kOwnIcons.contains(key, Qt::CaseInsensitive);
}

namespace {

QIcon themeOrFallback(const QString& name, const QString& generic, const QIcon& fallback) {
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull() && !generic.isEmpty()) icon = QIcon::fromTheme(generic);
    return icon.isNull() ? fallback : icon;
}

QIcon driveIcon(const QString& root) {
    QFileIconProvider provider;
    switch (GetDriveType(root)) {
        case kDriveRemovable:
            return themeOrFallback("drive-removable-media", {},
                                   provider.icon(QAbstractFileIconProvider::Drive));
        case kDriveCdRom:
            return themeOrFallback("media-optical", {},
                                   provider.icon(QAbstractFileIconProvider::Drive));
        case kDriveRemote:
            return themeOrFallback("folder-remote", {},
                                   provider.icon(QAbstractFileIconProvider::Network));
        default:
            return themeOrFallback("drive-harddisk", {},
                                   provider.icon(QAbstractFileIconProvider::Drive));
    }
}

}  // namespace

platform::Picture LoadShellIcon(const QString& path, int size, IconSubject subject) {
    const int side = size == 0 ? 16 : 32;
    QString target = path;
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
        const QMimeType type = mimes.mimeTypeForFile(target, QMimeDatabase::MatchExtension);
        icon = themeOrFallback(type.iconName(), type.genericIconName(),
                               QFileIconProvider().icon(QAbstractFileIconProvider::File));
    }
    return platform::Picture::fromIcon(icon, QSize(side, side));
}

platform::Picture McListBox::IconForPath(const QString& path) {
    IconSubject subject = IconSubject::File;
    if (state_.Mode == 1 || driveRoots_.contains(path)) {
        subject = IconSubject::Drive;
    } else if (QFileInfo(path).isDir()) {
        subject = IconSubject::Folder;
    }
    const QString key = IconKey(path, subject);
    if (subject == IconSubject::File && IsPerFileType(key)) {
        return LoadShellIcon(path, state_.IconExtractSize, subject);
    }
    if (const platform::Picture* cached = iconCache_.find(key)) return *cached;
    const platform::Picture picture = LoadShellIcon(path, state_.IconExtractSize, subject);
    iconCache_.insert(key, picture);
    return picture;
}

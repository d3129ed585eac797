// File icons: the icon of a path's type, cached per type by the list.
#include "listcontrol/files/fileicons.h"

#include <QFileInfo>

#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

const platform::Picture* IconCache::find(const QString& key) const {
    const auto it = icons_.constFind(key);
    return it == icons_.constEnd() ? nullptr : &it.value();
}

void IconCache::insert(const QString& key, const platform::Picture& picture) {
    if (icons_.size() >= kMaxIcons && !icons_.contains(key)) icons_.clear();
    icons_.insert(key, picture);
}

QString iconKey(const QString& path, IconSubject subject) {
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

bool isPerFileType(const QString& key) {
    static const QStringList kOwnIcons = {"exe", "lnk", "ico", "ani", "cur"};
    return kOwnIcons.contains(key, Qt::CaseInsensitive);
}

platform::Picture McListBox::IconForPath(const QString& path) {
    IconSubject subject = IconSubject::File;
    if (d->state_.mode() == ListMode::Drives || d->driveRoots_.contains(path)) {
        subject = IconSubject::Drive;
    } else if (QFileInfo(path).isDir()) {
        subject = IconSubject::Folder;
    }
    const QString key = iconKey(path, subject);
    if (subject == IconSubject::File && isPerFileType(key)) {
        return LoadShellIcon(path, d->state_.IconExtractSize, subject);
    }
    if (const platform::Picture* cached = d->iconCache_.find(key)) return *cached;
    const platform::Picture picture = LoadShellIcon(path, d->state_.IconExtractSize, subject);
    d->iconCache_.insert(key, picture);
    return picture;
}

}  // namespace listcontrol

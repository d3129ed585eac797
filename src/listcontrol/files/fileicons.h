// Icons of the file modes: one per type of file, kept between paints.
#pragma once

#include <QHash>
#include <QString>

#include "platform/picture.h"
#include "platform/shellicons.h"

namespace listcontrol {

using platform::IconSubject;
using platform::LoadShellIcon;

// Pictures by icon key. Keys are compared exactly; the keys of file types are
// made lower case (iconKey), so "TXT" and "txt" are one type.
//
// The cache lives from one rebuild of the list to the next, and a large
// folder can hold many types: past kMaxIcons entries it starts over rather
// than grow with every new type. Starting over costs one query per type
// still painted, and a paint shows a few dozen rows at most.
class IconCache {
public:
    static constexpr int kMaxIcons = 256;

    const platform::Picture* find(const QString& key) const;
    void insert(const QString& key, const platform::Picture& picture);
    void clear() { icons_.clear(); }
    int count() const { return int(icons_.size()); }
    bool contains(const QString& key) const { return icons_.contains(key); }

private:
    QHash<QString, platform::Picture> icons_;
};

// The key a path's icon is cached under: a drive's root as it stands, "folder"
// for every folder, the extension of the file's own name in lower case, or
// "default" for a file without one.
QString iconKey(const QString& path, IconSubject subject);

// Types whose files carry icons of their own (programs, links, icon and
// cursor files): fetched for each file, never cached. Any case.
bool isPerFileType(const QString& key);

}  // namespace listcontrol

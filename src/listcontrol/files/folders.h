// Listing one folder for the file modes of McListBox.
#pragma once

#include <QString>
#include <QStringList>

namespace listcontrol {

// Paths in the file modes use "/" as the separator: Path, item texts, tree
// prefixes. A folder path ends in "/" so that a name can be appended to it.
inline QString withSeparator(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

// Which entries a listing hides unless asked to show them: hidden entries are
// those whose name begins with "."; system entries those that are neither a
// file nor a folder (sockets, pipes, device nodes, broken links).
struct FolderFilter {
    bool showHidden = false;
    bool showSystem = false;
};

// Appends to `files` and `folders` the names in folder `path` ("/" appended
// when missing) that match `pattern`, without "." and "..". A pattern is one
// file-name pattern with "*" and "?", matched without regard to case; "*.*"
// matches every name, dotted or not, as it does where the pattern comes from.
// Links count as what they point to. Names come in the order a user knows
// from a file manager: by name without regard to case (file systems here
// hand them out in hash order). False, with both lists unchanged, when the
// folder cannot be read (missing, not a folder, no access).
bool ListFolder(const QString& path, QStringList& files, QStringList& folders,
                const QString& pattern, FolderFilter filter);

}  // namespace listcontrol

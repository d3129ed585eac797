// McListBox: the folder tree of modes 4 and 5, opened and closed by double
// clicks, and how deep a row of it lies.
//
// The tree is only the order of the items: a node's children follow it, each
// the node's text, "/" and the child's name. The top rows are the drives,
// which on Linux are mount points such as "/" and "/media/usb", so the level
// of a row cannot be the count of every "/" in it. A row's levels are counted
// from the end of its drive's root instead, and the drive list of the last
// rebuild is what says where a root ends. Two rules keep that unambiguous:
// a folder that is itself one of the drives is not listed as a child (it is
// its own top row), and closing a node never takes a drive's row with it.
#include <QStringList>

#include "listcontrol/files/folders.h"
#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

int McListBoxPrivate::treeLevelStart(const QString& text) const {
    if (driveRoots_.contains(text)) return int(text.size());  // a drive's own row: no level
    int best = -1;
    for (const QString& root : driveRoots_) {
        if (root == u"/") {
            if (text.startsWith(u'/') && best < 0) best = 0;  // "/bin" is one level below "/"
        } else if (text.startsWith(root + u'/') && int(root.size()) > best) {
            best = int(root.size());
        }
    }
    // Not under a known drive (no drives listed): every "/" is a level.
    return best < 0 ? 0 : best;
}

void McListBoxPrivate::toggleTreeNode() {
    const int node = state_.ListIndex;
    if (node < 0 || node >= store_.count()) return;  // an empty list: nothing to open
    const QString prefix = withSeparator(store_.text(node).toString());

    // Close: the rows after the node that lie below it. A drive's row is never
    // one of them, though every path begins with "/" (the prefix of "/").
    bool removed = false;
    const int next = node + 1;
    while (next < store_.count() && store_.text(next).startsWith(prefix) &&
           !driveRoots_.contains(store_.text(next))) {
        store_.removeAt(next);
        removed = true;
    }
    store_.replace(node, ItemStore::withPiece(store_.entry(node), 2, QStringLiteral("False")));
    if (removed) return;

    // Open: the node's folders, then in mode 5 its files that match Filter.
    // An unreadable folder opens with no children.
    const FolderFilter filter{state_.ShowHiddenFiles, state_.ShowSystemFiles};
    QStringList files, folders;
    ListFolder(prefix, files, folders, QStringLiteral("*.*"), filter);
    store_.replace(node, ItemStore::withPiece(store_.entry(node), 2, QStringLiteral("True")));
    int at = next;
    for (const QString& name : folders) {
        const QString child = prefix + name;
        if (driveRoots_.contains(child)) continue;  // shown as its own drive
        store_.insert(at++, ItemStore::encode(child, -1, false));
    }
    if (state_.mode() == ListMode::TreeWithFiles) {
        files.clear();
        folders.clear();
        ListFolder(prefix, files, folders, state_.Filter, filter);
        for (const QString& name : files)
            store_.insert(at++, ItemStore::encode(prefix + name, -1, false));
    }
}

}  // namespace listcontrol

// McListBox::fillFromFolder and the folder listing behind every file mode.
#include "listcontrol/files/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "listcontrol/files/drives.h"
#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

namespace {

bool byName(const QString& a, const QString& b) {
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;  // names differing in case only: a fixed order
}

// A file-name pattern knows two wildcards: "*" (any run of characters) and "?"
// (any one character). Every other character, "[" and "]" included, stands
// for itself, so a pattern such as "report[1].txt" finds that very file.
QRegularExpression patternExpression(const QString& pattern) {
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'*') {
            expression += QStringLiteral(".*");
        } else if (c == u'?') {
            expression += u'.';
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(
        QRegularExpression::anchoredPattern(expression),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

bool ListFolder(const QString& path, QStringList& files, QStringList& folders,
                const QString& pattern, FolderFilter filter) {
    const QString folder = withSeparator(path);
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return false;

    QDir::Filters which = QDir::AllEntries | QDir::NoDotAndDotDot;
    if (filter.showHidden) which |= QDir::Hidden;
    if (filter.showSystem) which |= QDir::System;
    const bool everything = pattern == u"*.*";
    const QRegularExpression match = patternExpression(pattern);

    QStringList foundFiles, foundFolders;
    // An entry that vanishes between the listing and its stat is simply not
    // a folder any more; nothing here fails on it.
    const QFileInfoList entries = QDir(folder).entryInfoList(which, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!everything && !match.match(name).hasMatch()) continue;
        (entry.isDir() ? foundFolders : foundFiles) << name;
    }
    std::sort(foundFiles.begin(), foundFiles.end(), byName);
    std::sort(foundFolders.begin(), foundFolders.end(), byName);
    files << foundFiles;
    folders << foundFolders;
    return true;
}

void McListBoxPrivate::fillFromFolder() {
    store_.clear();
    iconCache_.clear();
    resetSelection();
    driveRoots_.clear();
    const FolderFilter filter{state_.ShowHiddenFiles, state_.ShowSystemFiles};
    QStringList files, folders;
    switch (state_.mode()) {
        case ListMode::Drives:
        case ListMode::Tree:
        case ListMode::TreeWithFiles:
            // The drive list is kept: the tree tells a drive's row from a folder
            // by it until the next rebuild (see treeLevelStart).
            driveRoots_ = ListDrives();
            for (const QString& root : driveRoots_)
                store_.append(ItemStore::encode(root, -1, false));
            break;
        case ListMode::Folders:
            ListFolder(state_.Path, files, folders, QStringLiteral("*.*"), filter);
            for (const QString& name : folders) store_.append(ItemStore::encode(name, -1, false));
            break;
        case ListMode::Files:
            ListFolder(state_.Path, files, folders, state_.Filter, filter);
            for (const QString& name : files) store_.append(ItemStore::encode(name, -1, false));
            break;
        case ListMode::Plain:
        default:
            break;  // the plain list and unknown modes list nothing
    }
}

}  // namespace listcontrol

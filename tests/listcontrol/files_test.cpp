// The file modes of McListBox on a folder tree the test makes: each mode's
// content and order, Filter, hidden and system entries, the Path setter, the
// folder tree opened and closed by double clicks, and the drives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "listcontrol/files/drives.h"
#include "listcontrol/files/folders.h"
#include "listcontrol/input/scrolladapter.h"
#include "listfixture.h"
#include "support/mclistboxaccess.h"
#include "support/qtprinters.h"

namespace listcontrol {

using namespace listtest;

namespace {

// root/ alpha/ (x/, one.txt)  alphabet/  Beta/  gamma.d/  .hidden/
//       notes.txt  b.TXT  c.exe  Readme  .profile  pipe (a FIFO: a "system" entry)
class FolderTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = QFileInfo(dir_.path()).canonicalFilePath();
        QDir r(root_);
        for (const char* folder : {"alpha/x", "alphabet", "Beta", "gamma.d", ".hidden"}) {
            ASSERT_TRUE(r.mkpath(folder));
        }
        for (const char* file :
             {"notes.txt", "b.TXT", "c.exe", "Readme", ".profile", "alpha/one.txt"}) {
            touch(file);
        }
        ASSERT_EQ(::mkfifo(QFile::encodeName(r.filePath("pipe")).constData(), 0600), 0);
        list_ = makeList({}, QSize(200, 300));
        list_->show();
    }

    void touch(const QString& name) {
        QFile file(QDir(root_).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The row of item `i` brought into view and double-clicked as a user does:
    // press, release, the second press (a double click), release.
    void doubleClickItem(int i) {
        McListBox& list = *list_;
        list.setListIndex(i);
        const double pitch = double(list.ScaleHeight()) / inside(list).state().VisibleRows;
        const int row = i - inside(list).scroller().ScrollValue(Qt::Vertical);
        const QPoint at(40, int((row + 0.5) * pitch));
        QTest::mousePress(&list, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&list, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(&list, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&list, Qt::LeftButton, Qt::NoModifier, at);
    }

    // Opens the tree from the drive that holds the test's folder down to that
    // folder and returns the folder's item index (-1 when a step is missing).
    int openDownToRoot() {
        QString drive;
        for (const QString& d : ListDrives()) {
            const bool holds = d == u"/" || root_.startsWith(d + u'/');
            if (holds && d.size() > drive.size()) drive = d;
        }
        QString at = drive;
        int index = int(texts(*list_).indexOf(drive));
        const QString rest = root_.mid(drive == u"/" ? 1 : drive.size() + 1);
        for (const QString& name : rest.split(u'/')) {
            if (index < 0) return -1;
            doubleClickItem(index);
            at = withSeparator(at) + name;
            index = int(texts(*list_).indexOf(at));
        }
        return index;
    }

    QString sub(const QString& name) const { return root_ + u'/' + name; }

    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<McListBox> list_;
};

TEST_F(FolderTree, FoldersModeListsFoldersByNameWithoutDotEntries) {
    list_->setPath(root_);
    list_->setMode(2);
    EXPECT_EQ(texts(*list_), QStringList({"alpha", "alphabet", "Beta", "gamma.d"}));
    list_->setShowHiddenFiles(true);
    EXPECT_EQ(texts(*list_), QStringList({".hidden", "alpha", "alphabet", "Beta", "gamma.d"}));
    list_->setFilter("*.txt");  // the folders mode lists every folder whatever Filter says
    EXPECT_EQ(list_->ListCount(), 5);
}

TEST_F(FolderTree, FilesModeFollowsFilterHiddenAndSystem) {
    struct Case {
        const char* filter;
        bool hidden;
        bool system;
        QStringList expected;
    };
    const Case cases[] = {
        {"*.*", false, false, {"b.TXT", "c.exe", "notes.txt", "Readme"}},
        {"*.txt", false, false, {"b.TXT", "notes.txt"}},  // without regard to case
        {"*", false, false, {"b.TXT", "c.exe", "notes.txt", "Readme"}},
        {"?.*", false, false, {"b.TXT", "c.exe"}},
        {"*.*", true, false, {".profile", "b.TXT", "c.exe", "notes.txt", "Readme"}},
        {"*.*", false, true, {"b.TXT", "c.exe", "notes.txt", "pipe", "Readme"}},
        {"*.dat", false, false, {}},
        {"", false, false, {}},
    };
    list_->setPath(root_);
    list_->setMode(3);
    for (const Case& c : cases) {
        list_->setFilter(c.filter);
        list_->setShowHiddenFiles(c.hidden);
        list_->setShowSystemFiles(c.system);
        EXPECT_EQ(texts(*list_), c.expected) << c.filter << " " << c.hidden << c.system;
    }
}

TEST_F(FolderTree, BracketsInFilterAreOrdinaryCharacters) {
    touch("[b].txt");
    list_->setPath(root_);
    list_->setMode(3);
    list_->setFilter("[b].txt");  // not a class of one letter: b.TXT is no match
    EXPECT_EQ(texts(*list_), QStringList({"[b].txt"}));
    list_->setFilter("[bn]*");
    EXPECT_EQ(texts(*list_), QStringList());
    list_->setFilter("[?]*");
    EXPECT_EQ(texts(*list_), QStringList({"[b].txt"}));
}

TEST_F(FolderTree, PathSetterComparesBeforeAddingTheSeparator) {
    list_->setMode(3);
    QSignalSpy changed(list_.get(), &McListBox::PropertyChanged);
    list_->setPath(root_);
    EXPECT_EQ(list_->Path(), root_ + u'/');
    EXPECT_EQ(list_->ListCount(), 4);
    touch("later.txt");
    list_->setPath(root_ + u'/');  // equal to the stored text: no rebuild, no notice
    EXPECT_EQ(list_->ListCount(), 4);
    EXPECT_EQ(changed.count(), 1);
    list_->setPath(root_);  // differs from the stored text: rebuilt
    EXPECT_EQ(list_->ListCount(), 5);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(FolderTree, UnreadableFoldersGiveEmptyLists) {
    list_->setPath(sub("missing"));
    list_->setMode(3);
    EXPECT_EQ(list_->ListCount(), 0);
    list_->setMode(2);
    EXPECT_EQ(list_->ListCount(), 0);
    list_->setPath(sub("notes.txt"));  // a file is no folder
    EXPECT_EQ(list_->ListCount(), 0);

    QStringList files{"kept"}, folders;
    EXPECT_FALSE(ListFolder(sub("missing"), files, folders, "*.*", {}));
    EXPECT_EQ(files, QStringList({"kept"}));
    EXPECT_TRUE(ListFolder(sub("Beta"), files, folders, "*.*", {}));
    EXPECT_EQ(files, QStringList({"kept"}));
    EXPECT_TRUE(folders.isEmpty());
}

TEST_F(FolderTree, RebuildEmptiesSelectionAndPlainList) {
    list_->AddItem("host item");
    list_->setShowSystemFiles(true);  // a file setter in the plain list empties it
    EXPECT_EQ(list_->ListCount(), 0);
    list_->setPath(root_);
    list_->setMode(2);
    list_->setMultiSelect(true);
    list_->SelectAll();
    ASSERT_EQ(list_->SelCount(), 4);
    list_->setShowSystemFiles(false);
    EXPECT_EQ(list_->SelCount(), 0);
    list_->setMode(7);  // no such mode: an empty list
    EXPECT_EQ(list_->ListCount(), 0);
}

TEST_F(FolderTree, DrivesModeListsTheMountedVolumesRootFirst) {
    list_->setMode(1);
    const QStringList drives = texts(*list_);
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives.first(), "/");
    EXPECT_EQ(drives, ListDrives());
    for (const QString& d : drives) {
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
        EXPECT_NE(getDriveType(d), kDriveNoRootDir) << d.toStdString();  // each one is a mount root
    }
}

TEST_F(FolderTree, TreeOpensAndClosesByDoubleClick) {
    list_->setMode(4);
    QSignalSpy dbClicks(list_.get(), &McListBox::DbClick);
    const int node = openDownToRoot();
    ASSERT_GE(node, 0);
    const QString after = node + 1 < list_->ListCount() ? list_->List(node + 1) : QString();

    doubleClickItem(node);
    EXPECT_TRUE(list_->ListBold(node));
    EXPECT_EQ(texts(*list_).mid(node + 1, 4),
              QStringList({sub("alpha"), sub("alphabet"), sub("Beta"), sub("gamma.d")}));

    doubleClickItem(node + 1);  // alpha: its folder x right after it, no files in mode 4
    EXPECT_EQ(list_->List(node + 2), sub("alpha/x"));
    EXPECT_EQ(list_->List(node + 3), sub("alphabet"));
    doubleClickItem(node + 1);  // closes alpha only: alphabet is a sibling, not a child
    EXPECT_FALSE(list_->ListBold(node + 1));
    EXPECT_EQ(list_->List(node + 2), sub("alphabet"));

    doubleClickItem(node + 1);
    doubleClickItem(node);  // closing the folder takes every level below it
    EXPECT_FALSE(list_->ListBold(node));
    EXPECT_EQ(node + 1 < list_->ListCount() ? list_->List(node + 1) : QString(), after);
    EXPECT_GE(dbClicks.count(), 5);
}

TEST_F(FolderTree, TreeWithFilesListsMatchingFilesAfterTheFolders) {
    list_->setFilter("*.txt");
    list_->setMode(5);
    const int node = openDownToRoot();
    ASSERT_GE(node, 0);
    doubleClickItem(node);
    EXPECT_EQ(texts(*list_).mid(node + 1, 6),
              QStringList({sub("alpha"), sub("alphabet"), sub("Beta"), sub("gamma.d"), sub("b.TXT"),
                           sub("notes.txt")}));
    const QString before = list_->Path();
    list_->setPath(sub("Beta"));  // the tree's Path cannot be changed
    EXPECT_EQ(list_->Path(), before);
}

TEST_F(FolderTree, VanishedFolderOpensBoldWithoutChildrenAndAgain) {
    list_->setMode(4);
    const int node = openDownToRoot();
    ASSERT_GE(node, 0);
    doubleClickItem(node);
    const int beta = int(texts(*list_).indexOf(sub("Beta")));
    ASSERT_GT(beta, node);
    ASSERT_TRUE(QDir(sub("Beta")).removeRecursively());
    const int count = list_->ListCount();
    for (int k = 0; k < 2; ++k) {  // nothing to close, so each double click opens again
        doubleClickItem(beta);
        EXPECT_TRUE(list_->ListBold(beta));
        EXPECT_EQ(list_->ListCount(), count);
    }
}

TEST_F(FolderTree, TreeLevelsCountFromTheDrive) {
    list_->setMode(4);
    const int node = openDownToRoot();
    ASSERT_GE(node, 0);
    doubleClickItem(node);
    doubleClickItem(node + 1);
    const int h = list_->RowHeight();
    auto measure = [&](QString text) {
        int shift = 0;
        list_->CheckItem(text, shift, -1);
        return std::make_pair(text, shift);
    };
    const int base = measure(root_).second;
    EXPECT_EQ(measure(sub("alpha/x")), std::make_pair(QString("x"), base + 2 * h));
    // Every drive's own row has no level and keeps its whole root as its text.
    for (const QString& d : ListDrives()) EXPECT_EQ(measure(d), std::make_pair(d, 0));
}

TEST_F(FolderTree, ClosingTheRootDriveLeavesTheOtherDrives) {
    list_->setMode(4);
    const QStringList drives = texts(*list_);
    doubleClickItem(0);  // "/" opens: its folders follow it, the other drives after them
    EXPECT_TRUE(list_->ListBold(0));
    const QStringList opened = texts(*list_);
    EXPECT_EQ(opened.mid(opened.size() - (drives.size() - 1)), drives.mid(1));
    // A folder mounted as a drive is its own top row, never also a child.
    for (const QString& d : drives.mid(1)) EXPECT_EQ(opened.count(d), 1) << d.toStdString();
    doubleClickItem(0);
    EXPECT_EQ(texts(*list_), drives);
}

TEST(Drives, DriveRowsReadTheirCaptionThenTheirRoot) {
    // The first row of the drives and of the tree paints exactly as a plain
    // row holding the caption text would.
    auto plain = makeList({});
    plain->AddItem(DriveCaption("/") + " (/)");
    plain->Refresh();
    ASSERT_TRUE(anyInk(*plain, QRect(0, 0, 200, 25), 0xFFFFFF));
    const QImage expected = inside(*plain).backImage().copy(0, 0, 200, 25);
    for (int mode : {1, 4}) {
        auto drives = makeList({});
        drives->setIconFocus(false);  // no empty icon box in the tree's rows
        drives->setMode(mode);
        EXPECT_EQ(inside(*drives).backImage().copy(0, 0, 200, 25), expected) << mode;
    }
}

TEST(Drives, KindsOfVolumes) {
    struct Case {
        const char* type;
        const char* device;
        bool removable;
        int kind;
    };
    const Case cases[] = {
        {"ext4", "/dev/sda1", false, kDriveFixed},
        {"btrfs", "/dev/mapper/root", false, kDriveFixed},
        {"overlay", "overlay", false, kDriveFixed},
        {"vfat", "/dev/sdb1", true, kDriveRemovable},
        {"nfs4", "server:/export", false, kDriveRemote},
        {"cifs", "//nas/share", false, kDriveRemote},
        {"fuse.sshfs", "user@host:", false, kDriveRemote},
        {"iso9660", "/dev/sr0", true, kDriveCdRom},  // an optical drive is no floppy
        {"udf", "/dev/loop3", false, kDriveCdRom},
        {"tmpfs", "tmpfs", false, kDriveRamDisk},
        {"proc", "proc", false, kDriveUnknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(driveKindOf(c.type, c.device, c.removable), c.kind) << c.type << " " << c.device;
    }
}

TEST(Drives, Captions) {
    struct Case {
        int kind;
        bool read;
        const char* label;
        const char* caption;
    };
    const Case cases[] = {
        {kDriveRemovable, false, "", "Floppy"},
        {kDriveFixed, true, "", "Local Disc"},
        {kDriveFixed, true, "BACKUP DISK", "Backup Disk"},
        {kDriveRemote, true, "team share", "Team Share"},
        {kDriveCdRom, false, "", "CD Drive"},
        {kDriveRamDisk, false, "", ""},
        {kDriveFixed, false, "", ""},
        {kDriveUnknown, true, "x", ""},
        {kDriveNoRootDir, true, "x", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(captionFor(c.kind, c.read, c.label), c.caption) << c.kind << " " << c.label;
    }
}

TEST(Drives, CaptionsOfThisMachine) {
    for (const QString& d : ListDrives()) {
        const QString caption = DriveCaption(withSeparator(d));
        EXPECT_EQ(caption, DriveCaption(d)) << d.toStdString();  // a final "/" names the same drive
        for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts)) {
            if (caption == u"CD Drive") break;
            EXPECT_TRUE(word.front().isUpper() || !word.front().isLetter())
                << caption.toStdString();
            EXPECT_EQ(word.mid(1), word.mid(1).toLower()) << caption.toStdString();
        }
    }
    QTemporaryDir dir;  // a folder, not the root of a volume
    EXPECT_EQ(getDriveType(dir.path()), kDriveNoRootDir);
    EXPECT_EQ(DriveCaption(dir.path()), "");
    EXPECT_EQ(DriveCaption(dir.path() + "/missing"), "");
}

}  // namespace

}  // namespace listcontrol

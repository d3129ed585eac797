// File icons: the icon key of a path, the icons themselves, and the per-type
// cache the list keeps between paints.
#include "listcontrol/files/fileicons.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "listfixture.h"
#include "platform/propertybag.h"
#include "support/mclistboxaccess.h"

namespace listcontrol {

using namespace listtest;

namespace {

TEST(iconKey, ByTypeOfTheNameItself) {
    struct Case {
        const char* path;
        IconSubject subject;
        const char* key;
    };
    const Case cases[] = {
        {"/data/notes.TXT", IconSubject::File, "txt"},
        {"/data/archive.tar.gz", IconSubject::File, "gz"},
        {"/data/Readme", IconSubject::File, "default"},
        {"/data/my.dir/Readme", IconSubject::File, "default"},  // a parent's dot does not count
        {"/data/lib.d", IconSubject::Folder, "folder"},         // nor a folder's own dot
        {"/data/plain", IconSubject::Folder, "folder"},
        {"/media/USB", IconSubject::Drive, "/media/USB"},  // each drive its own
        {"/", IconSubject::Drive, "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(iconKey(c.path, c.subject), c.key) << c.path;
    for (const char* own : {"exe", "lnk", "ico", "ani", "Cur", "CUR"})
        EXPECT_TRUE(isPerFileType(own));
    EXPECT_FALSE(isPerFileType("txt"));
    EXPECT_FALSE(isPerFileType("default"));
}

TEST(LoadShellIcon, IconsForAFolderAndAFileAtBothSizes) {
    QTemporaryDir dir;
    QFile file(dir.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const platform::Picture folder = LoadShellIcon(dir.path() + "/", 0, IconSubject::Folder);
    const platform::Picture text = LoadShellIcon(dir.filePath("a.txt"), 0, IconSubject::File);
    for (const platform::Picture& p : {folder, text}) {
        EXPECT_EQ(p.kind(), platform::Picture::Kind::Icon);
        EXPECT_EQ(p.size(), QSize(16, 16));
        EXPECT_FALSE(p.toPixmap().isNull());
    }
    EXPECT_NE(folder.toPixmap().toImage(), text.toPixmap().toImage());
    EXPECT_EQ(LoadShellIcon(dir.filePath("a.txt"), 1, IconSubject::File).size(), QSize(32, 32));
    // A path that is not there still gets the icon of its name's type.
    EXPECT_EQ(LoadShellIcon(dir.filePath("gone.txt"), 0, IconSubject::File).toPixmap().toImage(),
              text.toPixmap().toImage());
    EXPECT_FALSE(LoadShellIcon("/", 0, IconSubject::Drive).toPixmap().isNull());
}

TEST(IconCache, StartsOverWhenFull) {
    IconCache cache;
    const platform::Picture p = solidPicture(Qt::red, 4);
    for (int k = 0; k < IconCache::kMaxIcons; ++k) cache.insert(QString::number(k), p);
    EXPECT_EQ(cache.count(), IconCache::kMaxIcons);
    cache.insert("0", p);  // a key it holds replaces its entry
    EXPECT_EQ(cache.count(), IconCache::kMaxIcons);
    cache.insert("new", p);
    EXPECT_EQ(cache.count(), 1);
    ASSERT_NE(cache.find("new"), nullptr);
    EXPECT_EQ(cache.find("0"), nullptr);
}

class ListIcons : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.txt", "b.TXT", "c.exe", "setup.CUR", "Readme"}) {
            QFile file(dir_.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(dir_.path()).mkpath("notes.txt"));  // a folder with a dotted name
        ASSERT_TRUE(QDir(dir_.path()).mkpath("plain"));
        list_ = makeList({});
        list_->setPath(dir_.path());
        list_->setShowIcon(true);
    }
    QTemporaryDir dir_;
    std::unique_ptr<McListBox> list_;
};

TEST_F(ListIcons, OneCachedIconPerFileTypeOwnIconsNotCached) {
    list_->setMode(3);  // a.txt, b.TXT, c.exe, Readme, setup.CUR: all painted
    const IconCache& cache = inside(*list_).iconCache();
    EXPECT_EQ(cache.count(), 2);
    EXPECT_TRUE(cache.contains("txt"));  // a.txt and b.TXT share it
    EXPECT_TRUE(cache.contains("default"));
    // The icons are painted, centred in their cells.
    EXPECT_TRUE(anyInk(*list_, QRect(2, 2, 18, 18), 0xFFFFFF));
    EXPECT_TRUE(anyInk(*list_, QRect(2, 27, 18, 18), 0xFFFFFF));

    list_->setMode(2);  // the folders: one icon, the dotted name included
    EXPECT_EQ(list_->ListCount(), 2);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_TRUE(cache.contains("folder"));
}

TEST_F(ListIcons, ExtractSizeEmptiesTheCacheAndRepaintsLarge) {
    list_->setMode(3);
    ASSERT_NE(inside(*list_).iconCache().find("txt"), nullptr);
    EXPECT_EQ(inside(*list_).iconCache().find("txt")->size(), QSize(16, 16));
    list_->setIconExtractSize(1);
    ASSERT_NE(inside(*list_).iconCache().find("txt"), nullptr);
    EXPECT_EQ(inside(*list_).iconCache().find("txt")->size(), QSize(32, 32));
    EXPECT_EQ(list_->IconForPath(dir_.filePath("c.exe")).size(), QSize(32, 32));
}

TEST_F(ListIcons, SavedPathWithoutSeparatorFindsTheFolders) {
    platform::PropertyBag bag;
    bag.WriteProperty("Mode", 2);
    bag.WriteProperty("Path", dir_.path());  // saved without its final "/"
    bag.WriteProperty("ShowIcon", true);
    McListBox loaded;
    loaded.resize(200, 100);
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.ListCount(), 2);
    EXPECT_TRUE(inside(loaded).iconCache().contains("folder"));
    EXPECT_FALSE(inside(loaded).iconCache().contains("default"));
}

}  // namespace

}  // namespace listcontrol

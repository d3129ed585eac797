// The widget gallery on the offscreen platform: every list mode on a folder
// tree the test makes, the property panel applied live, the image strip edited.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "gallery/gallerywindow.h"
#include "gallery/propertypanel.h"
#include "listcontrol/input/scrolladapter.h"
#include "support/mclistboxaccess.h"
#include "support/namedrows.h"
#include "support/qtprinters.h"
#include "widgetkit/mcimagelistwidget.h"
#include "widgetkit/mclistboxwidget.h"

namespace gallery {

namespace {

using testsupport::PrintTo;

// root/ alpha/ (inner/, deep.txt)  beta/  notes.txt  photo.png  .secret
class Gallery : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = QFileInfo(dir.path()).canonicalFilePath();
        QDir r(root);
        ASSERT_TRUE(r.mkpath("alpha/inner"));
        ASSERT_TRUE(r.mkpath("beta"));
        for (const char* name : {"notes.txt", "photo.png", ".secret", "alpha/deep.txt"}) {
            QFile file(r.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        window.show();
        window.txtPath->setText(root);
        emit window.txtPath->editingFinished();
    }

    QStringList texts() const {
        QStringList list;
        for (int i = 0; i < window.list->ListCount(); ++i) list << window.list->List(i);
        return list;
    }

    // Item `i` brought into view and double-clicked as a user does.
    void doubleClickItem(int i) {
        listcontrol::McListBox& list = *window.list;
        list.setListIndex(i);
        const double pitch = double(list.ScaleHeight()) / inside(list).state().VisibleRows;
        const QPoint at(40,
                        int((i - inside(list).scroller().ScrollValue(Qt::Vertical) + 0.5) * pitch));
        QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(&list, Qt::LeftButton, Qt::NoModifier, at);
    }

    // Opens the tree from the drive that holds `root` down to it; gives the
    // index of root's row after opening it, or -1 when a step is missing.
    int openTreeAtRoot() {
        QString drive;
        for (const QString& d : texts()) {
            if ((d == u"/" || root.startsWith(d + u'/')) && d.size() > drive.size()) drive = d;
        }
        QString at = drive;
        int index = int(texts().indexOf(drive));
        for (const QString& name : root.mid(drive.size()).split(u'/', Qt::SkipEmptyParts)) {
            if (index < 0) return -1;
            doubleClickItem(index);
            at = (at.endsWith(u'/') ? at : at + u'/') + name;
            index = int(texts().indexOf(at));
        }
        if (index >= 0) doubleClickItem(index);
        return index;
    }

    QTemporaryDir dir;
    QString root;
    GalleryWindow window;
};

// A click on a check box's indicator (its middle may lie past the label).
void tick(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Every mount point of this process, from the kernel's own table (the fifth
// field of /proc/self/mountinfo, with its octal escapes undone).
QStringList mountPoints() {
    QFile file("/proc/self/mountinfo");
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList points;
    for (const QByteArray& line : file.readAll().split('\n')) {
        QByteArray point = line.split(' ').value(4);
        for (qsizetype at; (at = point.indexOf('\\')) >= 0 && at + 3 < point.size();)
            point.replace(at, 4, QByteArray(1, char(point.mid(at + 1, 3).toInt(nullptr, 8))));
        if (!point.isEmpty()) points << QString::fromUtf8(point);
    }
    return points;
}

// What a list of drives must be, whatever this machine has mounted: the root
// first, then mounted folders the user can open, each once, in path order.
void expectDrives(const QStringList& shown) {
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), "/");
    QStringList sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shown, sorted);
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size()) << "a drive twice";
    const QStringList mounted = mountPoints();
    for (const QString& drive : shown) {
        EXPECT_TRUE(mounted.contains(drive)) << drive.toStdString() << " is no mount point";
        EXPECT_TRUE(QFileInfo(drive).isDir()) << drive.toStdString();
    }
}

struct ModeCase {
    const char* name;
    int mode;
};

class Modes : public Gallery, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Modes, ListsWhatTheModeShows) {
    window.cboMode->setCurrentIndex(GetParam().mode);
    ASSERT_EQ(window.list->Mode(), GetParam().mode);
    const QStringList shown = texts();
    switch (GetParam().mode) {
        case GalleryWindow::Items:
            EXPECT_EQ(shown.size(), 13);
            EXPECT_TRUE(shown.contains("Chat Server"));
            break;
        case GalleryWindow::Drives:
            expectDrives(shown);
            break;
        case GalleryWindow::Folders:
            EXPECT_EQ(shown, QStringList({"alpha", "beta"}));
            break;
        case GalleryWindow::Files:
            EXPECT_EQ(shown, QStringList({"notes.txt", "photo.png"}));
            break;
        case GalleryWindow::FolderTree:
        case GalleryWindow::FolderTreeWithFiles: {
            expectDrives(shown);  // the tree starts at the drives
            const int at = openTreeAtRoot();
            ASSERT_GE(at, 0) << texts().join(" | ").toStdString();
            QStringList children{root + "/alpha", root + "/beta"};
            if (GetParam().mode == GalleryWindow::FolderTreeWithFiles)
                children << root + "/notes.txt" << root + "/photo.png";
            EXPECT_EQ(texts().mid(at + 1, children.size()), children);
            EXPECT_TRUE(window.list->ListBold(at));  // an opened node
            break;
        }
    }
    // Whatever the mode, the rows were painted: the back image is not one colour.
    const QImage& image = inside(*window.list).backImage();
    ASSERT_FALSE(image.isNull());
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 2)
        for (int x = 0; x < image.width() && !varied; x += 2)
            varied = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(varied);
}

INSTANTIATE_TEST_SUITE_P(Gallery, Modes,
                         ::testing::Values(ModeCase{"Items", 0}, ModeCase{"Drives", 1},
                                           ModeCase{"Folders", 2}, ModeCase{"Files", 3},
                                           ModeCase{"FolderTree", 4},
                                           ModeCase{"FolderTreeWithFiles", 5}),
                         testsupport::RowName());

TEST_F(Gallery, PanelEditsThePropertiesLive) {
    auto* grid = window.panel->findChild<QCheckBox*>("GridLines");
    auto* multi = window.panel->findChild<QCheckBox*>("MultiSelect");
    auto* flat = window.panel->findChild<QCheckBox*>("FlatScrollBar");
    auto* height = window.panel->findChild<QSpinBox*>("RowHeight");
    auto* gradient = window.panel->findChild<QComboBox*>("SelGradient");
    auto* colour = window.panel->findChild<QLineEdit*>("SelColor");
    ASSERT_TRUE(grid && multi && flat && height && gradient && colour);

    tick(grid);
    EXPECT_TRUE(window.list->GridLines());
    tick(multi);
    EXPECT_TRUE(window.list->MultiSelect());
    tick(flat);
    EXPECT_TRUE(window.list->FlatScrollBar());
    height->setValue(40);
    EXPECT_EQ(window.list->RowHeight(), 40);
    gradient->setCurrentIndex(gradient->findText("Diagonal up"));
    EXPECT_EQ(window.list->SelGradient(), 6);

    // Leaving a field as it was keeps a system colour a system colour.
    auto* text = window.panel->findChild<QLineEdit*>("ForeColor");
    emit text->editingFinished();
    EXPECT_EQ(window.list->ForeColor(), 0x80000012u);

    colour->setText("#102030");
    emit colour->editingFinished();
    EXPECT_EQ(window.list->SelColor(), 0x302010u);  // red in the low byte
    colour->setText("not a colour");
    emit colour->editingFinished();
    EXPECT_EQ(window.list->SelColor(), 0x302010u);
    EXPECT_EQ(colour->text(), "#102030");
}

TEST_F(Gallery, FilterEditorNarrowsTheFilesMode) {
    window.setMode(GalleryWindow::Files);
    auto* filter = window.panel->findChild<QLineEdit*>("Filter");
    ASSERT_TRUE(filter);
    filter->setText("*.txt");
    emit filter->editingFinished();
    EXPECT_EQ(texts(), QStringList({"notes.txt"}));
    tick(window.panel->findChild<QCheckBox*>("ShowHiddenFiles"));
    filter->setText("*");
    emit filter->editingFinished();
    EXPECT_EQ(texts(), QStringList({".secret", "notes.txt", "photo.png"}));
}

TEST_F(Gallery, PanelFollowsChangesMadeElsewhere) {
    window.list->setRowHeight(50);
    window.list->setGridLines(true);
    EXPECT_EQ(window.panel->findChild<QSpinBox*>("RowHeight")->value(), 50);
    EXPECT_TRUE(window.panel->findChild<QCheckBox*>("GridLines")->isChecked());
}

TEST_F(Gallery, StripEditsShowInTheList) {
    McImageListWidget& strip = *window.strip;
    ASSERT_EQ(strip.ImageCount(), 2);
    window.list->Refresh();
    const QImage before = inside(*window.list).backImage().copy();

    // Picture 0 (the users' icon) and 1 change places: the rows show it.
    strip.setCurrentImage(0);
    window.txtMoveTo->setValue(1);
    window.movePicture();
    EXPECT_EQ(strip.images(), QStringList({":/art/server.png", ":/art/user.png"}));
    EXPECT_NE(inside(*window.list).backImage(), before);

    window.addPicture(":/art/about.png");
    EXPECT_EQ(strip.ImageCount(), 3);
    EXPECT_EQ(strip.CurrentImage(), 2);
    window.cyclePicture(true);
    EXPECT_EQ(strip.CurrentImage(), 0);
    window.removePicture();
    EXPECT_EQ(strip.images(), QStringList({":/art/user.png", ":/art/about.png"}));
    window.removePicture();
    window.removePicture();
    window.removePicture();  // an empty strip: nothing to remove, no failure
    window.cyclePicture(false);
    window.movePicture();
    EXPECT_EQ(strip.ImageCount(), 0);
}

// The gallery's texts come in German and French, built into the program.
TEST(GalleryWindow, SpeaksGermanAndFrenchWithTheirTranslations) {
    for (const auto& [locale, items, rowHeight] :
         {std::tuple{"de_DE", "Eintr\u00e4ge", "Zeilenh\u00f6he"},
          std::tuple{"fr_FR", "\u00c9l\u00e9ments", "Hauteur des lignes"}}) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QLocale(locale), "parlomine-gallery", "_", ":/i18n")) << locale;
        QCoreApplication::installTranslator(&translator);
        GalleryWindow window;
        EXPECT_EQ(window.cboMode->itemText(0), QString::fromUtf8(items));
        const auto* height = window.panel->findChild<QSpinBox*>("RowHeight");
        ASSERT_NE(height, nullptr);
        const auto* form = static_cast<QFormLayout*>(window.panel->layout());
        EXPECT_EQ(static_cast<QLabel*>(form->labelForField(const_cast<QSpinBox*>(height)))->text(),
                  QString::fromUtf8(rowHeight));
        QCoreApplication::removeTranslator(&translator);
    }
}

}  // namespace

}  // namespace gallery

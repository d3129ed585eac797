// McImageList: the numbered pictures, their edits and failures, saving and loading.
#include "imagestrip/mcimagelist.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

#include "platform/windowdesign.h"

namespace imagestrip {

using platform::Picture;
using platform::PropertyBag;

namespace {

// Pictures told apart by their colour, named by a letter.
const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// The index is c - 'A' into the four entries of kColours, so only 'A' to 'D' may be passed. Every
// call builds a new pixmap, and the tests rely on Picture's == treating two separately built
// pictures of the same letter as equal.
Picture letter(char c) {
    QPixmap pixmap(8, 6);
    pixmap.fill(kColours[c - 'A']);
    return Picture::fromPixmap(pixmap);
}

// A strip holding `letters` in order, with the given current picture.
void fill(McImageList& strip, const std::string& letters, int current) {
    // AddNewImage makes the new picture current, so the current number has to be written after the
    // loop. The write is clamped: with no letters the strip ends at -1, whatever number was asked
    // for, unlike a strip that was never filled, which stands at 0.
    for (char c : letters) strip.AddNewImage(letter(c));
    strip.setCurrentImage(current);
}

// The strip's pictures as letters, '-' for an empty slot.
std::string letters(const McImageList& strip) {
    std::string out;
    for (int i = 0; i < strip.ImageCount(); ++i) {
        const Picture p = strip.ListImages(i);
        // '?' remains when a picture is there but matches no letter, so a wrong picture shows in
        // the compared string instead of passing for an empty slot.
        char c = p.isNull() ? '-' : '?';
        for (char l : {'A', 'B', 'C', 'D'}) {
            if (!p.isNull() && p == letter(l)) c = l;
        }
        out += c;
    }
    return out;
}

// Keeps the order of the bag's entries, so comparing the result with a list checks the order of
// saving as well as the names.
QStringList names(const PropertyBag& bag) {
    QStringList out;
    for (const auto& e : bag.entries()) out << e.name;
    return out;
}

}  // namespace

TEST(McImageList, NewControlIsEmptyWithCurrentImageZero) {
    McImageList strip;
    EXPECT_EQ(strip.ImageCount(), 0);
    EXPECT_EQ(strip.CurrentImage(), 0);
    strip.setImageCount(5);  // accepted and ignored
    EXPECT_EQ(strip.ImageCount(), 0);
    // These three calls without arguments report their failure through the return value. With the
    // number 0 given, MoveImageTo on an empty strip throws instead.
    EXPECT_TRUE(strip.AddNewImage().isNull());
    EXPECT_FALSE(strip.RemoveImage());
    EXPECT_EQ(strip.MoveImageTo(), -1);
}

// A written number is held between 0 and the count minus 1, and the upper bound wins when the two
// conflict. For three pictures 7 becomes 2 and -4 becomes 0; for none, both 5 and -3 become -1.
TEST(McImageList, CurrentImageWriteIsClamped) {
    const struct {
        std::string pictures;
        int written;
        int expected;
    } cases[] = {{"", 5, -1}, {"", -3, -1}, {"ABC", 7, 2}, {"ABC", -4, 0}, {"ABC", 1, 1}};
    for (const auto& c : cases) {
        McImageList strip;
        fill(strip, c.pictures, 0);
        strip.setCurrentImage(c.written);
        EXPECT_EQ(strip.CurrentImage(), c.expected) << c.pictures << " <- " << c.written;
    }
}

// Moving swaps two pictures and does not shift those between: ABCD with 3 current, moved to 1,
// gives ADCB and not ADBC. The current number stays where it was, so it then names the other
// picture. A target past the end means the last slot. After a removal the number stays too, unless
// it would lie beyond the shorter strip: ABC at 1 becomes AC at 1, but ABC at 2 becomes AB at 1.
TEST(McImageList, EditsMovePicturesAndCurrentImage) {
    const struct {
        const char* name;
        std::string pictures;
        int current;
        // A function rather than a plain value, so that the cycling rows can also check the
        // picture that CyclePic returns.
        std::function<void(McImageList&)> edit;
        std::string after;
        int currentAfter;
    } cases[] = {
        {"add makes the new picture current", "AB", 0,
         [](McImageList& s) { s.AddNewImage(letter('C')); }, "ABC", 2},
        {"remove the last", "ABC", 2, [](McImageList& s) { s.RemoveImage(true); }, "AB", 1},
        {"remove the first", "ABC", 0, [](McImageList& s) { s.RemoveImage(true); }, "BC", 0},
        {"remove the middle", "ABC", 1, [](McImageList& s) { s.RemoveImage(true); }, "AC", 1},
        {"remove the only one", "A", 0, [](McImageList& s) { s.RemoveImage(true); }, "", -1},
        {"remove false", "ABC", 1, [](McImageList& s) { s.RemoveImage(false); }, "ABC", 1},
        {"remove on empty", "", -1, [](McImageList& s) { s.RemoveImage(true); }, "", -1},
        {"move beyond the end", "ABC", 0, [](McImageList& s) { s.MoveImageTo(7); }, "CBA", 0},
        {"move to itself", "ABC", 1, [](McImageList& s) { s.MoveImageTo(1); }, "ABC", 1},
        {"move back", "ABCD", 3, [](McImageList& s) { s.MoveImageTo(1); }, "ADCB", 3},
        {"replace by number", "ABC", 0, [](McImageList& s) { s.setListImages(2, letter('D')); },
         "ABD", 0},
        {"replace the current", "ABC", 1, [](McImageList& s) { s.setImage(letter('D')); }, "ADC",
         1},
        {"cycle up from the last", "ABC", 2,
         [](McImageList& s) { EXPECT_EQ(s.CyclePic(true), letter('A')); }, "ABC", 0},
        {"cycle up", "ABC", 0, [](McImageList& s) { EXPECT_EQ(s.CyclePic(true), letter('B')); },
         "ABC", 1},
        {"cycle down from the first", "ABC", 0,
         [](McImageList& s) { EXPECT_EQ(s.CyclePic(false), letter('C')); }, "ABC", 2},
        {"cycle down", "ABC", 2, [](McImageList& s) { EXPECT_EQ(s.CyclePic(false), letter('B')); },
         "ABC", 1},
    };
    for (const auto& c : cases) {
        McImageList strip;
        fill(strip, c.pictures, c.current);
        c.edit(strip);
        EXPECT_EQ(letters(strip), c.after) << c.name;
        EXPECT_EQ(strip.CurrentImage(), c.currentAfter) << c.name;
    }
}

// Valid numbers for ABC are 0 to 2, so 3 is the first one beyond the end. The pictures and the
// current number are compared after all the refused calls, which shows that none of them left a
// partial edit behind.
TEST(McImageList, NumberOutsideTheStripFailsAndChangesNothing) {
    McImageList strip;
    fill(strip, "ABC", 1);
    for (int bad : {-1, 3, 100}) {
        EXPECT_THROW(strip.ListImages(bad), std::out_of_range) << bad;
        EXPECT_THROW(strip.setListImages(bad, letter('D')), std::out_of_range) << bad;
    }
    // A negative target is refused rather than swapped with nothing.
    EXPECT_THROW(strip.MoveImageTo(-1), std::out_of_range);
    EXPECT_EQ(letters(strip), "ABC");
    EXPECT_EQ(strip.CurrentImage(), 1);

    // Not passed through fill, so CurrentImage is still 0. Finding 0 again at the end shows that
    // the failed cycling wrote no number: a clamped write on an empty strip would have left -1.
    McImageList empty;
    EXPECT_THROW(empty.setImage(letter('A')), std::out_of_range);
    EXPECT_THROW(empty.MoveImageTo(0), std::out_of_range);
    EXPECT_THROW(empty.CyclePic(true), std::out_of_range);
    EXPECT_THROW(empty.CyclePic(false), std::out_of_range);
    EXPECT_EQ(empty.ImageCount(), 0);
    EXPECT_EQ(empty.CurrentImage(), 0);
}

// Reading Image here has a side effect: with CurrentImage 0 and no pictures, the getter itself
// adds a null slot, and the count goes from 0 to 1.
TEST(McImageList, ReadingImageOfAnEmptyStripLeavesOneEmptySlot) {
    McImageList strip;
    EXPECT_TRUE(strip.Image().isNull());
    EXPECT_EQ(strip.ImageCount(), 1);
    EXPECT_EQ(letters(strip), "-");
    strip.setImage(letter('B'));  // CurrentImage 0 now names that slot
    EXPECT_EQ(letters(strip), "B");
}

TEST(McImageList, LoadedCurrentImageBeyondTheStripKeepsThePictures) {
    PropertyBag bag;
    bag.WriteProperty("ImageCount", 2);
    bag.WriteProperty("Images0", QVariant::fromValue(letter('A')));
    bag.WriteProperty("Images1", QVariant::fromValue(letter('B')));
    bag.WriteProperty("CurrentImage", 5);
    McImageList strip;
    strip.ReadProperties(bag);
    ASSERT_EQ(strip.CurrentImage(), 5);  // loaded without clamping

    // Unlike the read on an empty strip, this one adds no slot: the strip is still AB below.
    EXPECT_TRUE(strip.Image().isNull());
    EXPECT_THROW(strip.setImage(letter('C')), std::out_of_range);
    EXPECT_THROW(strip.RemoveImage(true), std::out_of_range);
    EXPECT_THROW(strip.MoveImageTo(0), std::out_of_range);
    EXPECT_EQ(letters(strip), "AB");
    // One step down from 5 is still outside a strip of two, so the clamped write brings it to 1,
    // which is B.
    EXPECT_EQ(strip.CyclePic(false), letter('B'));  // the write clamps to the last
    EXPECT_EQ(strip.CurrentImage(), 1);
}

TEST(McImageList, SavedPropertiesAnnounceTheirChange) {
    McImageList strip;
    QSignalSpy spy(&strip, &McImageList::PropertyChanged);
    strip.AddNewImage(letter('A'));
    strip.AddNewImage(letter('B'));
    strip.setListImages(0, letter('C'));
    // Adding pictures moved CurrentImage to 1 and setListImages replaced a picture, yet neither
    // emits the signal. Code that listens for PropertyChanged does not hear of these edits.
    EXPECT_EQ(spy.count(), 0);
    strip.setCurrentImage(0);
    strip.setImage(letter('D'));
    strip.CyclePic(true);
    // Must stop the test on a mismatch, because the lines below index the first three signals.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toString(), "CurrentImage");
    EXPECT_EQ(spy[1][0].toString(), "Image");
    EXPECT_EQ(spy[2][0].toString(), "CurrentImage");
}

TEST(McImageList, SavesPicturesThenCountThenCurrentImage) {
    McImageList strip;
    fill(strip, "AB", 0);
    PropertyBag bag;
    strip.WriteProperties(bag);
    // CurrentImage 0 is the default and is not stored.
    EXPECT_EQ(names(bag), QStringList({"Images0", "Images1", "ImageCount"}));

    strip.setCurrentImage(1);
    // A fresh bag, so that the names left from the first save cannot mix with those of the second.
    PropertyBag again;
    strip.WriteProperties(again);
    EXPECT_EQ(names(again), QStringList({"Images0", "Images1", "ImageCount", "CurrentImage"}));
    EXPECT_EQ(again.ReadProperty("ImageCount").toInt(), 2);

    McImageList empty;
    PropertyBag none;
    empty.WriteProperties(none);
    EXPECT_EQ(names(none), QStringList({"ImageCount"}));
}

TEST(McImageList, DesignRoundTripRestoresTheStrip) {
    QTemporaryDir dir;
    McImageList original;
    // The letters are out of alphabetical order and the current number is not the default, so a
    // lost order or a dropped CurrentImage would show in the copy.
    fill(original, "CAB", 1);
    platform::WindowDesign design;
    original.WriteProperties(design.bag("McImageList1"));
    const QString file = dir.filePath("frmMain.design");
    ASSERT_TRUE(design.save(file));

    const auto loaded = platform::WindowDesign::load(file);
    ASSERT_TRUE(loaded);
    McImageList copy;
    // The section was written as McImageList1; finding it in lower case shows that the lookup
    // ignores case.
    copy.ReadProperties(*loaded->find("mcimagelist1"));
    EXPECT_EQ(letters(copy), "CAB");
    EXPECT_EQ(copy.CurrentImage(), 1);
}

// Loading goes count, pictures, current number, and ends at the first bad value, keeping what it
// has. With a count of 3 and Images1 missing, three slots exist, only A is filled, Images2 is
// never reached and CurrentImage stays 0: "A--". A missing count is no failure: it reads as 0, so
// the pictures are skipped but the current number 3 is still taken.
TEST(McImageList, LoadingStopsAtTheFirstUnreadableValue) {
    const struct {
        const char* name;
        const char* section;
        std::string pictures;
        int current;
    } cases[] = {
        {"lower-case names",
         "imagecount = int:2\nimages0 = picture:@A\nimages1 = picture:@B\n"
         "currentimage = i16:1\n",
         "AB", 1},
        {"no count", "images0 = picture:@A\ncurrentimage = int:3\n", "", 3},
        {"missing picture",
         "imagecount = int:3\nimages0 = picture:@A\nimages2 = picture:@C\n"
         "currentimage = int:2\n",
         "A--", 0},
        {"broken picture",
         "imagecount = int:2\nimages0 = picture:/no/such.png\n"
         "images1 = picture:@B\ncurrentimage = int:1\n",
         "--", 0},
        {"count is text", "imagecount = string:\"two\"\nimages0 = picture:@A\n", "", 0},
        {"negative count", "imagecount = int:-2\ncurrentimage = int:1\n", "", 0},
        {"absurd count", "imagecount = int:2000000000\ncurrentimage = int:1\n", "", 0},
        {"broken current image",
         "imagecount = int:1\nimages0 = picture:@A\n"
         "currentimage = int:x\n",
         "A", 0},
        {"current image beyond the strip",
         "imagecount = int:1\nimages0 = picture:@A\n"
         "currentimage = int:9\n",
         "A", 9},
    };
    QTemporaryDir dir;
    // PNG is lossless, so the loaded files still equal the pictures that letter builds. The rows
    // use no D.
    for (char c : {'A', 'B', 'C'}) {
        ASSERT_TRUE(letter(c).toPixmap().save(dir.filePath(QString(c) + ".png")));
    }
    for (const auto& c : cases) {
        // "@A" stands for the picture file of A beside the design.
        QString text = QStringLiteral("[McImageList1]\n") + c.section;
        text.replace(QRegularExpression("@([A-C])"), "\\1.png");
        // The folder passed here is where relative names such as A.png are looked up.
        const auto design = platform::WindowDesign::parse(text, dir.path());
        McImageList strip;
        strip.ReadProperties(*design.find("McImageList1"));
        EXPECT_EQ(letters(strip), c.pictures) << c.name;
        EXPECT_EQ(strip.CurrentImage(), c.current) << c.name;
    }
}

TEST(McImageList, ConsoleDesignHoldsTheUserAndServerIcons) {
    // The icons are compiled into the program: without them the console
    // shows an empty list.
    ASSERT_TRUE(QFile::exists(":/art/user.png"));
    ASSERT_TRUE(QFile::exists(":/art/server.png"));
    const auto design = platform::WindowDesign::load(":/designs/frmMain.design");
    ASSERT_TRUE(design);
    const PropertyBag* bag = design->find("McImageList1");
    ASSERT_NE(bag, nullptr);
    McImageList strip;
    strip.ReadProperties(*bag);
    // Checked first because ListImages throws for a number outside the strip.
    ASSERT_EQ(strip.ImageCount(), 2);
    // The two sizes differ, so these checks also fix which icon has which number.
    EXPECT_EQ(strip.ListImages(0).size(), QSize(46, 48));
    EXPECT_EQ(strip.ListImages(1).size(), QSize(34, 34));
    EXPECT_EQ(strip.CurrentImage(), 1);
}

// TODO currently untested: the font of the number labels (Tahoma, substituted here).

TEST(McImageList, AssistiveTechnologyFindsItByName) {
    McImageList strip(nullptr, false);
    // Qt keeps and owns this interface, so the test must not delete it. The same pointer serves
    // for the second query, after the name has changed.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&strip);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->text(QAccessible::Name), "Image list");
    strip.setAccessibleName("Toolbar icons");  // the host's own name wins
    EXPECT_EQ(iface->text(QAccessible::Name), "Toolbar icons");
}

}  // namespace imagestrip

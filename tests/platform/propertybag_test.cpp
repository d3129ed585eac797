// The property bag and the window design files it is saved in.
#include "platform/propertybag.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPixmap>
#include <QTemporaryDir>

#include "platform/picture.h"
#include "platform/windowdesign.h"

using platform::Picture;
using platform::PropertyBag;
using platform::PropertyError;
using platform::WindowDesign;

namespace {

// A new QPixmap has undefined contents, so it is filled before it becomes a Picture; otherwise
// comparing pictures would mean nothing.
Picture filled(QSize size, QColor colour) {
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return Picture::fromPixmap(pixmap);
}

QVariant pic(const Picture& p) {
    return QVariant::fromValue(p);
}

// Gives the names as the bag spells them and in the order it holds them, so one comparison checks
// spelling, order and that nothing extra is stored.
QStringList names(const PropertyBag& bag) {
    QStringList out;
    for (const auto& e : bag.entries()) out << e.name;
    return out;
}

}  // namespace

TEST(PropertyBag, NamesMatchWithoutRegardToCase) {
    PropertyBag bag;
    bag.WriteProperty("forecolor", 16744576u);
    bag.WriteProperty("rowheight", QVariant::fromValue(qint16(30)));

    // The lookups use other spellings than the writes, and each default differs from the stored
    // value, so a failed match would show as the default coming back.
    EXPECT_EQ(bag.ReadProperty("ForeColor", 0x80000012u), QVariant(16744576u));
    EXPECT_EQ(bag.ReadProperty("ROWHEIGHT", 22).toInt(), 30);

    // Rewriting under another spelling replaces the value in its place.
    bag.WriteProperty("ForeColor", 255u);
    // The second write takes over the new spelling but keeps first place; removing and appending
    // would have put the name after rowheight.
    EXPECT_EQ(names(bag), QStringList({"ForeColor", "rowheight"}));
    EXPECT_EQ(bag.ReadProperty("forecolor", 0u).toUInt(), 255u);
}

TEST(PropertyBag, MissingNameGivesTheDefault) {
    PropertyBag bag;
    EXPECT_EQ(bag.ReadProperty("BackColor", 0xFFFFFFu), QVariant(0xFFFFFFu));
    EXPECT_EQ(bag.ReadProperty("Filter", QString("*.*")).toString(), "*.*");
    // With no default to fall back on, a missing name gives an invalid QVariant and does not
    // throw.
    EXPECT_FALSE(bag.ReadProperty("ImageCount").isValid());
}

TEST(PropertyBag, ValueEqualToItsDefaultIsNotStored) {
    PropertyBag bag;
    bag.WriteProperty("RowHeight", 22, 22);
    bag.WriteProperty("GridLines", false, false);
    bag.WriteProperty("Picture", pic(Picture()), pic(Picture()));
    // The value is unsigned and the default a signed int, both 16777215. The match goes by number,
    // so a difference in integer type alone does not get a value stored.
    bag.WriteProperty("BackColor", 0xFFFFFFu, 16777215);  // equal as numbers
    EXPECT_TRUE(bag.isEmpty());

    // Writing the default again removes what an earlier save stored.
    bag.WriteProperty("CurrentImage", 3, 0);
    bag.WriteProperty("Mode", 1, 0);
    // CurrentImage was stored as 3. Writing 0 with a default of 0 has to erase that entry, not
    // merely skip the write, or the old 3 would be read back later.
    bag.WriteProperty("CurrentImage", 0, 0);
    EXPECT_EQ(names(bag), QStringList({"Mode"}));

    // Without a default everything is stored, an empty picture too.
    bag.WriteProperty("ImageCount", 0);
    bag.WriteProperty("Images0", pic(Picture()));
    EXPECT_EQ(names(bag), QStringList({"Mode", "ImageCount", "Images0"}));
}

// The default passed to ReadProperty also chooses the type of the result. A stored 16-bit -1 read
// with a bool default gives true, as does any nonzero number here, and a stored 2.0 read with an
// int default gives the int 2.
TEST(PropertyBag, NarrowValuesReadBackAsTheDefaultsType) {
    struct Case {
        QVariant stored;
        QVariant defaultValue;
        QVariant expected;
    } cases[] = {
        {QVariant::fromValue(qint16(-1)), false, true},
        {QVariant::fromValue(qint16(0)), true, false},
        {QVariant::fromValue(qint16(16576)), 0xFFFFFFu, 16576u},
        {QVariant::fromValue(qint16(30)), 22, 30},
        {true, 0, 1},
        {2.0, 0, 2},
    };
    for (const Case& c : cases) {
        PropertyBag bag;
        bag.WriteProperty("x", c.stored);
        const QVariant read = bag.ReadProperty("X", c.defaultValue);
        // The type is checked apart from the value because QVariant compares numbers across types:
        // a qint16 30 equals an int 30, so the next check alone would not notice a missing
        // conversion.
        EXPECT_EQ(read.metaType(), c.defaultValue.metaType()) << c.stored.typeName();
        EXPECT_EQ(read, c.expected) << c.stored.typeName();
    }
}

// Conversion stays among numbers and bools. QVariant itself would turn the text "12" into 12, but
// the bag throws, so a value of the wrong kind is neither converted nor quietly replaced by the
// default.
TEST(PropertyBag, ValueOfAnotherKindFailsToRead) {
    PropertyBag bag;
    bag.WriteProperty("Path", QString("12"));
    bag.WriteProperty("Images0", pic(filled({4, 4}, Qt::red)));
    bag.WriteProperty("RowHeight", 30);

    EXPECT_THROW(bag.ReadProperty("Path", 0), PropertyError);  // text is not a number
    EXPECT_THROW(bag.ReadProperty("Images0", 0), PropertyError);
    EXPECT_THROW(bag.ReadProperty("RowHeight", pic(Picture())), PropertyError);
    EXPECT_THROW(bag.ReadProperty("RowHeight", QFont()), PropertyError);
    EXPECT_EQ(bag.ReadProperty("RowHeight", 22).toInt(), 30);  // the bag is unharmed
}

TEST(WindowDesign, SaveAndLoadKeepEveryValueAndTheOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The picture lies one folder below the design file, so the saved reference has to be worked
    // out relative to the design's folder and not be just a file name.
    const QString pngPath = dir.filePath("art/icon.png");
    ASSERT_TRUE(QDir(dir.path()).mkpath("art"));
    ASSERT_TRUE(filled({46, 48}, QColor(10, 200, 30)).toPixmap().save(pngPath));
    const Picture fromFile = Picture::fromFile(pngPath);
    ASSERT_FALSE(fromFile.isNull());
    const Picture inMemory = filled({34, 34}, QColor(200, 20, 90));
    QFont font("Verdana");
    font.setPointSizeF(8.25);
    font.setBold(true);
    // Each part of this text could upset a format of one property a line: quotes, a backslash, a
    // line break, a tab, a control character, characters beyond ASCII and a space at the very end.
    const QString awkward =
        QString::fromUtf8("a \"quoted\" \\ path\nline\ttab\x01 \xc3\xa9\xe2\x82\xac ");

    WindowDesign design;
    // This reference is used again after a second bag is added to the design, so it relies on
    // bag() leaving the bags it handed out earlier in place.
    PropertyBag& list = design.bag("lstUsers");
    // The names are deliberately not in alphabetical order, so a save or load that sorted them
    // would fail the comparison of names below.
    list.WriteProperty("zeta", true);
    list.WriteProperty("picture", pic(inMemory));
    list.WriteProperty("font", font);
    // -32768 is the lowest qint16, the edge of the range that a 16-bit value read from text must
    // accept.
    list.WriteProperty("selforecolor", QVariant::fromValue(qint16(-32768)));
    list.WriteProperty("gridcolor", 0x8000000Fu);
    list.WriteProperty("rowheight", -7);
    list.WriteProperty("ratio", 0.1);
    list.WriteProperty("path", awkward);
    list.WriteProperty("empty", pic(Picture()));
    design.bag("McImageList1").WriteProperty("Images0", pic(fromFile));

    const QString file = dir.filePath("frmMain.design");
    QString error;
    ASSERT_TRUE(design.save(file, &error)) << error.toStdString();
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // A picture file beside the design is referred to relatively.
    EXPECT_TRUE(text.readAll().contains("Images0 = picture:art/icon.png\n"));

    const auto loaded = WindowDesign::load(file, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_TRUE(loaded->problems().isEmpty()) << loaded->problems().join('\n').toStdString();
    EXPECT_EQ(loaded->controls(), QStringList({"lstUsers", "McImageList1"}));
    const PropertyBag* back = loaded->find("LSTUSERS");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(names(*back), names(list));
    for (const auto& e : list.entries()) {
        // Read without a default, a value is not converted to anything, so its type can only come
        // from what the file says. That is why the text form names a type before each value.
        const QVariant v = back->ReadProperty(e.name);
        EXPECT_EQ(v.metaType(), e.value.metaType()) << e.name.toStdString();
        EXPECT_EQ(v, e.value) << e.name.toStdString();
    }
    const Picture strip = loaded->find("mcimagelist1")->ReadProperty("images0").value<Picture>();
    EXPECT_EQ(strip, fromFile);
    EXPECT_EQ(strip.size(), QSize(46, 48));

    // Saving what was loaded writes the same text again.
    EXPECT_EQ(loaded->format(dir.path()), design.format(dir.path()));
}

TEST(WindowDesign, MalformedLineSpoilsOnlyItsOwnProperty) {
    // The lines before the first header and after the broken "[lstUsers" belong to no control, so
    // "lost" must not land in a bag. Among the values, 70000 is over the i16 limit of 32767, "one"
    // is no int, "yes" is no bool, "colour" is no known type, and "untyped" has no type at all.
    const QString text =
        "; a hand-edited design\n"
        "orphan = int:1\n"
        "[McImageList1]\n"
        "imagecount = int:2\n"
        "images0 = picture:/no/such/file.png\n"
        "images1 = picture:data:image/png;base64,bm90IGEgcG5n\n"
        "currentimage = int:one\n"
        "justtext\n"
        "[lstUsers\n"
        "lost = int:4\n"
        "[lstUsers]\n"
        "rowheight = i16:70000\n"
        "path = string:\"unterminated\n"
        "flag = bool:yes\n"
        "mystery = colour:red\n"
        "untyped = 12\n"
        "escape = string:\"bad \\q\"\n"
        "gridlines = bool:true\n";
    const WindowDesign design = WindowDesign::parse(text, "/tmp");

    const PropertyBag* strip = design.find("McImageList1");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->ReadProperty("ImageCount").toInt(), 2);
    const PropertyBag* list = design.find("lstUsers");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->ReadProperty("GridLines", false).toBool());
    // The valid header comes after "lost" and must not claim it, though the broken header above
    // that line names the same control.
    EXPECT_FALSE(list->contains("lost"));

    const struct {
        const PropertyBag* bag;
        const char* name;
    } broken[] = {{strip, "Images0"},  {strip, "Images1"}, {strip, "CurrentImage"},
                  {list, "RowHeight"}, {list, "Path"},     {list, "Flag"},
                  {list, "Mystery"},   {list, "Untyped"},  {list, "Escape"}};
    // A broken value throws with a default and without one. Giving the default would make it look
    // like a missing name, and a later save could then lose what the file said.
    for (const auto& b : broken) {
        EXPECT_THROW(b.bag->ReadProperty(b.name, 0), PropertyError) << b.name;
        EXPECT_THROW(b.bag->ReadProperty(b.name), PropertyError) << b.name;
    }
    // orphan, justtext, the bad header, lost, and the nine broken values.
    EXPECT_EQ(design.problems().size(), 13) << design.problems().join('\n').toStdString();

    // Saving keeps the broken values as they were written.
    const auto saved = design.format();
    // The result may hold no text, so it is tested before the lines below look into it.
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->contains("images0 = picture:/no/such/file.png\n"));
    EXPECT_TRUE(saved->contains("currentimage = int:one\n"));
    EXPECT_TRUE(saved->contains("untyped = 12\n"));
}

TEST(WindowDesign, LoadsFromResourcesAndReportsAMissingFile) {
    QString error;
    EXPECT_FALSE(WindowDesign::load("/no/such/dir/frmMain.design", &error));
    EXPECT_TRUE(error.contains("frmMain.design"));

    // A path that starts with ":/" names a resource built into the program, so a design loads from
    // there as it does from disk.
    const auto design = WindowDesign::load(":/designs/frmMain.design", &error);
    ASSERT_TRUE(design) << error.toStdString();
    EXPECT_NE(design->find("McImageList1"), nullptr);
}

TEST(WindowDesign, ValueWithoutTextFormFailsTheSaveAndKeepsTheFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("w.design");
    WindowDesign good;
    good.bag("lstUsers").WriteProperty("rowheight", 30);
    ASSERT_TRUE(good.save(file));

    WindowDesign bad = good;
    // The bag accepts any QVariant, this QColor included; only turning it into text fails, so the
    // error appears at the save and not here.
    bad.bag("lstUsers").WriteProperty("BackColor", QColor(Qt::red));
    QString error;
    EXPECT_FALSE(bad.save(file, &error));
    EXPECT_TRUE(error.contains("BackColor"));
    // The file must still hold the first save. That requires every value to be turned into text
    // before the old file is touched; writing line by line would leave it cut short at BackColor.
    const auto reread = WindowDesign::load(file);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->find("lstUsers")->ReadProperty("RowHeight", 22).toInt(), 30);
    EXPECT_FALSE(reread->find("lstUsers")->contains("BackColor"));
}

// TODO currently untested: a design file that cannot be written (read-only folder).

// The public properties: their PropertyChanged names, the special setters,
// and saving to and reading from a property bag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDebug>
#include <QSignalSpy>
#include <functional>

#include "listcontrol/input/scrolladapter.h"
#include "listfixture.h"
#include "platform/propertybag.h"
#include "support/consolelistsettings.h"
#include "support/mclistboxaccess.h"

namespace listcontrol {

using namespace listtest;

namespace {

// Measures one line of text on a Surface of its own, so the expected height does not come from the
// list under test. The tests below compare RowHeight with this value.
int lineHeight(const QFont& font) {
    platform::Surface surface;
    surface.setFont(font);
    return surface.TextHeight("A");
}

}  // namespace

// Checks that one call of a setter gives exactly one PropertyChanged signal whose first argument
// is the property's name. A new property needs a line here, with a value that makes its setter
// report a change on a list fresh from makeList.
TEST(Properties, SettersNameTheirProperty) {
    using Set = std::function<void(McListBox&)>;
    const std::pair<const char*, Set> setters[] = {
        {"Picture", [](McListBox& l) { l.setPicture(solidPicture(Qt::red, 4)); }},
        {"Font", [](McListBox& l) { l.setFont(QFont("DejaVu Sans", 9)); }},
        {"ForeColor", [](McListBox& l) { l.setForeColor(1); }},
        {"BackColor", [](McListBox& l) { l.setBackColor(1); }},
        {"SelColor", [](McListBox& l) { l.setSelColor(1); }},
        {"SelForeColor", [](McListBox& l) { l.setSelForeColor(1); }},
        {"StrechIcon", [](McListBox& l) { l.setStrechIcon(true); }},
        {"Appearance", [](McListBox& l) { l.setAppearance(0); }},
        {"BorderStyle", [](McListBox& l) { l.setBorderStyle(131072); }},
        {"ListIndex", [](McListBox& l) { l.setListIndex(0); }},
        {"FullRowSelect", [](McListBox& l) { l.setFullRowSelect(true); }},
        {"MultiSelect", [](McListBox& l) { l.setMultiSelect(true); }},
        {"FocusRectangle", [](McListBox& l) { l.setFocusRectangle(true); }},
        {"ShowIcon", [](McListBox& l) { l.setShowIcon(true); }},
        {"SortOrder", [](McListBox& l) { l.setSortOrder(-1); }},
        {"IconFocus", [](McListBox& l) { l.setIconFocus(false); }},
        {"TextAlignment", [](McListBox& l) { l.setTextAlignment(1); }},
        {"GridLines", [](McListBox& l) { l.setGridLines(true); }},
        {"GridColor", [](McListBox& l) { l.setGridColor(1); }},
        {"RowHeight", [](McListBox& l) { l.setRowHeight(40); }},
        {"BackGradient", [](McListBox& l) { l.setBackGradient(3); }},
        {"SelGradient", [](McListBox& l) { l.setSelGradient(3); }},
        {"BackGradientCol", [](McListBox& l) { l.setBackGradientCol(1); }},
        {"SelGradientCol", [](McListBox& l) { l.setSelGradientCol(1); }},
        {"SelectionStyle", [](McListBox& l) { l.setSelectionStyle(0); }},
        {"FlatScrollBar", [](McListBox& l) { l.setFlatScrollBar(true); }},
        {"AutoHideScrollBars", [](McListBox& l) { l.setAutoHideScrollBars(false); }},
        {"IconExtractSize", [](McListBox& l) { l.setIconExtractSize(32); }},
        {"Filter", [](McListBox& l) { l.setFilter("*.txt"); }},
        {"AutoRefresh", [](McListBox& l) { l.setAutoRefresh(true); }},
        {"ShowSystemFiles", [](McListBox& l) { l.setShowSystemFiles(true); }},
        {"ShowHiddenFiles", [](McListBox& l) { l.setShowHiddenFiles(true); }},
        {"Mode", [](McListBox& l) { l.setMode(1); }},
        {"Path", [](McListBox& l) { l.setPath("/tmp"); }},
        {"ListIcon", [](McListBox& l) { l.setListIcon(0, 2); }},
        {"ListBold", [](McListBox& l) { l.setListBold(0, true); }},
    };
    // A new list per setter keeps the cases apart: a value left by one setter cannot silence or
    // add a signal in the next. Its single row gives ListIndex, ListIcon and ListBold, which are
    // called with index 0, a row to work on.
    for (const auto& [name, set] : setters) {
        auto list = makeList({"a"});
        // The spy is attached once the list is built, so signals sent while filling it are not
        // counted.
        QSignalSpy changed(list.get(), &McListBox::PropertyChanged);
        set(*list);
        // This has to be an ASSERT, because the next line reads changed[0], which does not exist
        // when no signal came. It ends the whole test, so the setters after a failing one are not
        // tried in that run.
        ASSERT_EQ(changed.count(), 1) << name;
        EXPECT_EQ(changed[0][0].toString(), QString(name));
    }
}

// The row height has a floor of one text line in the current font. Both setters keep it:
// setRowHeight raises a value that is too small, and setFont raises the stored height when the new
// font needs more.
TEST(Properties, RowHeightNeverBelowOneLine) {
    auto list = makeList({"a"});
    const int line = lineHeight(list->Font());
    list->setRowHeight(5);
    EXPECT_EQ(list->RowHeight(), line);
    // The height goes to 30 first, then a 60-pixel font pushes it up to that font's line height.
    // The floor therefore also applies to a height that was valid when it was set.
    list->setRowHeight(30);
    QFont big = list->Font();
    big.setPixelSize(60);
    list->setFont(big);
    EXPECT_EQ(list->RowHeight(), lineHeight(big));
    QFont small = big;
    small.setPixelSize(8);
    list->setFont(small);  // a smaller font never lowers it
    EXPECT_EQ(list->RowHeight(), lineHeight(big));
}

// The value must fit a signed 16-bit number, whose largest value is 32767, so 40000 throws. The
// check comes before the value is stored: Appearance still gives 1 afterwards. Loading from a bag
// treats such a value differently and falls back to the default without throwing.
TEST(Properties, AppearanceOutside16BitsIsReported) {
    auto list = makeList({});
    EXPECT_THROW(list->setAppearance(40000), McListBoxError);
    EXPECT_EQ(list->Appearance(), 1);
}

// The frame is taken out of the inner width, and the client edge costs two pixels more than the
// static edge: 196 against 198.
TEST(Properties, BorderStyleSetsTheFrame) {
    auto list = makeList({});
    list->setBorderStyle(131072);  // the thin static edge
    EXPECT_EQ(list->ScaleWidth(), 198);
    list->setBorderStyle(512);  // the sunken client edge
    EXPECT_EQ(list->ScaleWidth(), 196);
}

TEST(Properties, PathAndModeSetters) {
    auto list = makeList({"a", "b"});
    QSignalSpy changed(list.get(), &McListBox::PropertyChanged);
    list->setPath("/tmp");
    // The setter adds the closing slash before it stores the path. Setting "/tmp/" afterwards is
    // therefore no change and sends no signal, which is why the count below is still 1.
    EXPECT_EQ(list->Path(), "/tmp/");
    EXPECT_EQ(list->ListCount(), 0);  // a file setter empties a plain list
    list->setPath("/tmp/");
    EXPECT_EQ(changed.count(), 1);

    list->setMode(3);
    list->setMode(3);
    // Of the two setMode(3) calls just the first is a change, so the count goes from 1 to 2.
    EXPECT_EQ(changed.count(), 2);
    // In mode 5 setPath leaves the stored path alone: "/usr" is ignored and "/tmp/" stays.
    list->setMode(5);
    list->setPath("/usr");
    EXPECT_EQ(list->Path(), "/tmp/");
    // Back in mode 0 the list takes rows through AddItem again, starting from empty, so one added
    // row gives a count of 1.
    list->setMode(0);
    list->AddItem("x");
    EXPECT_EQ(list->ListCount(), 1);
}

// Failure messages show the value, not the bytes of the QVariant.
inline void PrintTo(const QVariant& value, std::ostream* os) {
    QString text;
    QDebug(&text) << value;
    *os << text.toStdString();
}

namespace {

// The 33 saved keys in the order they are written, each with its default and
// a value that differs from it, as the list reports them through its getters.
struct SavedKey {
    // The exact spelling used in the bag; the round-trip test compares it letter for letter.
    const char* name;
    // What the getter must give after loading a bag without this key. WriteProperties leaves out a
    // value equal to it.
    QVariant byDefault;
    // Must differ from byDefault, or the key would not be stored and the list of names in the
    // round-trip test would come out short.
    QVariant changed;
    // Wraps the getter's result so that values of different types can be compared in one loop.
    // Picture is reduced to whether it is null, so the tests see that a picture came back but not
    // what it shows.
    std::function<QVariant(const McListBox&)> get;
    std::function<void(McListBox&, const QVariant&)> set;
};

// Keeps the exact type of the argument, so 0xFFFFFFu is held as an unsigned int. Text has to be
// passed as a QString, since a bare literal would be held as a char pointer.
template <typename T>
QVariant v(T value) {
    return QVariant::fromValue(value);
}

// The table drives the persistence tests, and its order matters twice: it is the expected order in
// the bag, and the tests run the setters in it. Font comes before RowHeight, so the changed height
// of 30 must be at least one line of the changed font, or the setter would raise it and the
// comparison would fail.
const std::vector<SavedKey>& savedKeys() {
    using L = McListBox;
    using V = const QVariant&;
    // Built on the first call, from inside a running test, so QApplication::font() is read then
    // and not while the program loads.
    static const std::vector<SavedKey> keys = {
        {"Picture", v(true), v(false), [](const L& l) { return v(l.Picture().isNull()); },
         [](L& l, V) { l.setPicture(solidPicture(Qt::red, 4)); }},
        {"Font", v(QApplication::font()), v(QFont("DejaVu Serif", 11)),
         [](const L& l) { return v(l.Font()); }, [](L& l, V x) { l.setFont(x.value<QFont>()); }},
        {"BackColor", v(0xFFFFFFu), v(0x123456u), [](const L& l) { return v(l.BackColor()); },
         [](L& l, V x) { l.setBackColor(x.toUInt()); }},
        {"ForeColor", v(0x80000012u), v(16744576u), [](const L& l) { return v(l.ForeColor()); },
         [](L& l, V x) { l.setForeColor(x.toUInt()); }},
        {"SelColor", v(0xFF8C1Au), v(33023u), [](const L& l) { return v(l.SelColor()); },
         [](L& l, V x) { l.setSelColor(x.toUInt()); }},
        {"SelForeColor", v(0xFFFFFFu), v(16576u), [](const L& l) { return v(l.SelForeColor()); },
         [](L& l, V x) { l.setSelForeColor(x.toUInt()); }},
        {"StrechIcon", v(false), v(true), [](const L& l) { return v(l.StrechIcon()); },
         [](L& l, V x) { l.setStrechIcon(x.toBool()); }},
        {"Appearance", v(1), v(0), [](const L& l) { return v(l.Appearance()); },
         [](L& l, V x) { l.setAppearance(x.toInt()); }},
        {"BorderStyle", v(512), v(131072), [](const L& l) { return v(l.BorderStyle()); },
         [](L& l, V x) { l.setBorderStyle(x.toInt()); }},
        {"FullRowSelect", v(false), v(true), [](const L& l) { return v(l.FullRowSelect()); },
         [](L& l, V x) { l.setFullRowSelect(x.toBool()); }},
        {"SortOrder", v(0), v(-1), [](const L& l) { return v(l.SortOrder()); },
         [](L& l, V x) { l.setSortOrder(x.toInt()); }},
        {"IconFocus", v(true), v(false), [](const L& l) { return v(l.IconFocus()); },
         [](L& l, V x) { l.setIconFocus(x.toBool()); }},
        {"TextAlignment", v(0), v(2), [](const L& l) { return v(l.TextAlignment()); },
         [](L& l, V x) { l.setTextAlignment(x.toInt()); }},
        {"RowHeight", v(22), v(30), [](const L& l) { return v(l.RowHeight()); },
         [](L& l, V x) { l.setRowHeight(x.toInt()); }},
        {"GridLines", v(false), v(true), [](const L& l) { return v(l.GridLines()); },
         [](L& l, V x) { l.setGridLines(x.toBool()); }},
        {"GridColor", v(0x8000000Fu), v(0x80000011u), [](const L& l) { return v(l.GridColor()); },
         [](L& l, V x) { l.setGridColor(x.toUInt()); }},
        {"BackGradient", v(0), v(2), [](const L& l) { return v(l.BackGradient()); },
         [](L& l, V x) { l.setBackGradient(x.toInt()); }},
        {"SelGradient", v(0), v(6), [](const L& l) { return v(l.SelGradient()); },
         [](L& l, V x) { l.setSelGradient(x.toInt()); }},
        {"BackGradientCol", v(0xC0C0C0u), v(0x0000FFu),
         [](const L& l) { return v(l.BackGradientCol()); },
         [](L& l, V x) { l.setBackGradientCol(x.toUInt()); }},
        {"SelGradientCol", v(0xFFFFFFu), v(12648447u),
         [](const L& l) { return v(l.SelGradientCol()); },
         [](L& l, V x) { l.setSelGradientCol(x.toUInt()); }},
        {"MultiSelect", v(false), v(true), [](const L& l) { return v(l.MultiSelect()); },
         [](L& l, V x) { l.setMultiSelect(x.toBool()); }},
        {"FocusRectangle", v(false), v(true), [](const L& l) { return v(l.FocusRectangle()); },
         [](L& l, V x) { l.setFocusRectangle(x.toBool()); }},
        {"ShowIcon", v(false), v(true), [](const L& l) { return v(l.ShowIcon()); },
         [](L& l, V x) { l.setShowIcon(x.toBool()); }},
        {"SelectionStyle", v(1), v(0), [](const L& l) { return v(l.SelectionStyle()); },
         [](L& l, V x) { l.setSelectionStyle(x.toInt()); }},
        {"FlatScrollBar", v(false), v(true), [](const L& l) { return v(l.FlatScrollBar()); },
         [](L& l, V x) { l.setFlatScrollBar(x.toBool()); }},
        {"AutoHideScrollBars", v(false), v(true),
         [](const L& l) { return v(l.AutoHideScrollBars()); },
         [](L& l, V x) { l.setAutoHideScrollBars(x.toBool()); }},
        {"Mode", v(0), v(7), [](const L& l) { return v(l.Mode()); },
         [](L& l, V x) { l.setMode(x.toInt()); }},
        {"Path", v(QString()), v(QString("/opt/parlomine/")),
         [](const L& l) { return v(l.Path()); }, [](L& l, V x) { l.setPath(x.toString()); }},
        {"IconExtractSize", v(0), v(32), [](const L& l) { return v(l.IconExtractSize()); },
         [](L& l, V x) { l.setIconExtractSize(x.toInt()); }},
        {"Filter", v(QString("*.*")), v(QString("*.log")), [](const L& l) { return v(l.Filter()); },
         [](L& l, V x) { l.setFilter(x.toString()); }},
        {"AutoRefresh", v(true), v(false), [](const L& l) { return v(l.AutoRefresh()); },
         [](L& l, V x) { l.setAutoRefresh(x.toBool()); }},
        {"ShowSystemFiles", v(false), v(true), [](const L& l) { return v(l.ShowSystemFiles()); },
         [](L& l, V x) { l.setShowSystemFiles(x.toBool()); }},
        {"ShowHiddenFiles", v(false), v(true), [](const L& l) { return v(l.ShowHiddenFiles()); },
         [](L& l, V x) { l.setShowHiddenFiles(x.toBool()); }},
    };
    return keys;
}

}  // namespace

TEST(Persistence, EmptyBagGivesTheTableDefaultsAndSavesNothing) {
    // Guards the loops below: a key dropped from the table would otherwise just go unchecked.
    ASSERT_EQ(savedKeys().size(), 33u);
    McListBox list;
    list.ReadProperties(platform::PropertyBag());
    for (const SavedKey& key : savedKeys()) {
        EXPECT_EQ(key.get(list), key.byDefault) << key.name;
    }
    // ListIndex is not among the saved keys; loading leaves no row selected.
    EXPECT_EQ(list.ListIndex(), -1);
    platform::PropertyBag bag;
    list.WriteProperties(bag);
    EXPECT_TRUE(bag.isEmpty());  // every value equals its default: nothing stored
}

TEST(Persistence, SaveAndLoadRoundTrip) {
    // Mode 7 lists nothing, so the file setters leave a known empty list.
    McListBox saved;
    // Moves all 33 keys off their defaults, so that none is left out when saving.
    for (const SavedKey& key : savedKeys()) key.set(saved, key.changed);
    platform::PropertyBag bag;
    saved.WriteProperties(bag);
    // Every key is stored, under its exact name, in the table's order.
    QStringList names;
    for (const auto& entry : bag.entries()) names << entry.name;
    QStringList expected;
    for (const SavedKey& key : savedKeys()) expected << key.name;
    // One comparison covers three things: no key is missing or extra, the spelling is exact, and
    // the order is that of the table.
    EXPECT_EQ(names, expected);

    McListBox loaded;
    loaded.ReadProperties(bag);
    for (const SavedKey& key : savedKeys()) {
        EXPECT_EQ(key.get(loaded), key.changed) << key.name;
    }
    EXPECT_EQ(loaded.ListIndex(), -1);
}

// A value of the wrong type or size costs just its own key: that key gets its default, no
// exception leaves ReadProperties, and the keys after it are still read. The lower-case names also
// show that keys are found whatever their case.
TEST(Persistence, DamagedValuesTakeTheirDefaultsAndTheLoadGoesOn) {
    platform::PropertyBag bag;
    bag.WriteProperty("backcolor", QString("red"));  // text where a colour belongs
    bag.storeBroken("rowheight", "i16:abc", "not a number");
    bag.WriteProperty("appearance", 70000);  // does not fit 16 bits
    bag.WriteProperty("showicon", QString("yes"));
    bag.WriteProperty("filter", 5);
    bag.WriteProperty("font", QString("Verdana"));
    // A 16-bit -1 counts as true for a yes/no property. Had a bad value stopped the load,
    // GridLines would still be false and SortOrder 0.
    bag.WriteProperty("gridlines", QVariant::fromValue(qint16(-1)));  // after the bad ones
    bag.WriteProperty("sortorder", QVariant::fromValue(qint16(-1)));

    auto list = std::make_unique<McListBox>();
    list->resize(200, 100);
    // Keeps AddItem from refreshing the list, so the visible row count checked at the end can come
    // from the load alone.
    list->setAutoRefresh(false);
    for (const char* t : {"c", "a", "b"}) list->AddItem(t);
    ASSERT_NO_THROW(list->ReadProperties(bag));
    EXPECT_EQ(list->BackColor(), 0xFFFFFFu);
    EXPECT_EQ(list->RowHeight(), 22);
    EXPECT_EQ(list->Appearance(), 1);
    EXPECT_FALSE(list->ShowIcon());
    EXPECT_EQ(list->Filter(), "*.*");
    EXPECT_EQ(list->Font(), QApplication::font());
    EXPECT_TRUE(list->GridLines());
    EXPECT_EQ(list->SortOrder(), -1);
    // The load went on to its end, Refresh included: the rows that fit were
    // worked out (a hidden list that was never refreshed has 1).
    ASSERT_GE(list->ScaleHeight(), 66);
    // Whole rows only, by integer division with the default height of 22: an inner height of 96
    // would give 4. The check above asks for 66, three rows, so the result cannot be mistaken for
    // the 1 of a list never refreshed.
    EXPECT_EQ(inside(*list).state().VisibleRows, list->ScaleHeight() / 22);
    EXPECT_EQ(list->ListCount(), 0);  // the plain list was emptied by the fill
}

// Keys missing from the bag, such as Filter, SelectionStyle and IconFocus, must come out at their
// defaults beside the stored ones.
TEST(Persistence, ConsoleDesignReadsWithDefaults) {
    // As the window designer stores it: lower-case keys, small values as 16-bit.
    platform::PropertyBag bag;
    bag.WriteProperty("font", QFont("Verdana", 8));
    bag.WriteProperty("forecolor", QVariant::fromValue(uint(16744576)));
    bag.WriteProperty("selcolor", QVariant::fromValue(uint(33023)));
    // A colour may arrive as a 16-bit number when it is small enough: 16576 fits below 32767,
    // while 33023 above does not and is stored as 32 bits. The load has to accept both widths.
    bag.WriteProperty("selforecolor", QVariant::fromValue(qint16(16576)));
    bag.WriteProperty("strechicon", QVariant::fromValue(qint16(-1)));
    bag.WriteProperty("borderstyle", 131072);
    bag.WriteProperty("fullrowselect", QVariant::fromValue(qint16(-1)));
    bag.WriteProperty("sortorder", QVariant::fromValue(qint16(-1)));
    bag.WriteProperty("rowheight", QVariant::fromValue(qint16(30)));
    bag.WriteProperty("gridlines", QVariant::fromValue(qint16(-1)));
    bag.WriteProperty("gridcolor", QVariant::fromValue(uint(16761024)));
    bag.WriteProperty("selgradient", QVariant::fromValue(qint16(6)));
    bag.WriteProperty("selgradientcol", QVariant::fromValue(uint(12648447)));
    bag.WriteProperty("showicon", QVariant::fromValue(qint16(-1)));
    bag.WriteProperty("flatscrollbar", QVariant::fromValue(qint16(-1)));
    bag.WriteProperty("path", QString("/opt/parlomine/"));

    McListBox list;
    list.ReadProperties(bag);
    testsupport::expectConsoleListSettings(list);
    // The flag must reach the scroll adapter as well as the property: flat bars mean StandardBars
    // gives false.
    EXPECT_FALSE(inside(list).scroller().StandardBars());
    EXPECT_EQ(list.Path(), "/opt/parlomine/");
    EXPECT_EQ(list.Filter(), "*.*");
    EXPECT_EQ(list.SelectionStyle(), 1);
    EXPECT_TRUE(list.IconFocus());
}

// The floor of one text line holds for loaded values too. The stored 5 gives way to the line
// height of the 40-pixel font from the same bag, not to that of the default font.
TEST(Persistence, SavedRowHeightRisesToTheSavedFont) {
    QFont big("DejaVu Sans");
    big.setPixelSize(40);
    platform::PropertyBag bag;
    bag.WriteProperty("font", big);
    bag.WriteProperty("rowheight", QVariant::fromValue(qint16(5)));
    McListBox list;
    list.ReadProperties(bag);
    EXPECT_EQ(list.RowHeight(), lineHeight(big));
}

TEST(Persistence, InitPropertiesGivesEveryKeyItsDefault) {
    // A placed control starts from the defaults, whatever it held before, and
    // lists the program's own folder; only that differs from the saved defaults.
    McListBox list;
    // Starts from values that all differ from the defaults, so a key that InitProperties forgot
    // would show up below.
    for (const SavedKey& key : savedKeys()) key.set(list, key.changed);
    list.InitProperties();
    // Qt gives the folder without a closing slash, while Path holds one, so it is added for the
    // comparison.
    const QString programFolder = QCoreApplication::applicationDirPath() + "/";
    for (const SavedKey& key : savedKeys()) {
        // The name is a char pointer; comparing it with a std::string compares the letters and not
        // the addresses.
        const QVariant expected =
            key.name == std::string("Path") ? v(programFolder) : key.byDefault;
        EXPECT_EQ(key.get(list), expected) << key.name;
    }
    // FlatScrollBar was switched on above, so this shows that the reset also reaches the scroll
    // adapter.
    EXPECT_TRUE(inside(list).scroller().StandardBars());
    platform::PropertyBag bag;
    list.WriteProperties(bag);
    // Path is saved because its stored default is empty, not the program folder. The ASSERT
    // protects the call of front() on the next line.
    ASSERT_EQ(bag.entries().size(), 1u);
    EXPECT_EQ(bag.entries().front().name, "Path");
}

TEST(Properties, FileSettersRefillAndEmptyAPlainList) {
    // Only the settings that choose what the folder listing shows fill the
    // list again; in the plain list that leaves it empty. Mode 7 lists nothing.
    const QStringList refilling = {"Mode", "Path", "Filter", "ShowSystemFiles", "ShowHiddenFiles"};
    // Goes through all 33 keys, so the test also fails when a setter outside the five, such as
    // RowHeight or IconExtractSize, starts to empty the list. Each key gets a new list of two
    // rows, since a refill would leave none for the next.
    for (const SavedKey& key : savedKeys()) {
        auto list = makeList({"a", "b"});
        key.set(*list, key.changed);
        const int expected = refilling.contains(key.name) ? 0 : 2;
        EXPECT_EQ(list->ListCount(), expected) << key.name;
    }
}

}  // namespace listcontrol

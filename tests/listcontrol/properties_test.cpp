// The public properties: their PropertyChanged names, the special setters,
// and saving to and reading from a property bag.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "listcontrol/input/scrolladapter.h"
#include "listfixture.h"
#include "platform/propertybag.h"
#include "support/consolelistsettings.h"

using namespace listtest;

namespace {

int lineHeight(const QFont& font) {
    platform::Surface surface;
    surface.SetFont(font);
    return surface.TextHeight("A");
}

}  // namespace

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
    for (const auto& [name, set] : setters) {
        auto list = makeList({"a"});
        QSignalSpy changed(list.get(), &McListBox::PropertyChanged);
        set(*list);
        ASSERT_EQ(changed.count(), 1) << name;
        EXPECT_EQ(changed[0][0].toString(), QString(name));
    }
}

TEST(Properties, RowHeightNeverBelowOneLine) {
    auto list = makeList({"a"});
    const int line = lineHeight(list->Font());
    list->setRowHeight(5);
    EXPECT_EQ(list->RowHeight(), line);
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

TEST(Properties, AppearanceOutside16BitsIsReported) {
    auto list = makeList({});
    EXPECT_THROW(list->setAppearance(40000), McListBoxError);
    EXPECT_EQ(list->Appearance(), 1);
}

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
    EXPECT_EQ(list->Path(), "/tmp/");
    EXPECT_EQ(list->ListCount(), 0);  // a file setter empties a plain list
    list->setPath("/tmp/");
    EXPECT_EQ(changed.count(), 1);

    list->setMode(3);
    list->setMode(3);
    EXPECT_EQ(changed.count(), 2);
    list->setMode(5);
    list->setPath("/usr");
    EXPECT_EQ(list->Path(), "/tmp/");
    list->setMode(0);
    list->AddItem("x");
    EXPECT_EQ(list->ListCount(), 1);
}

TEST(Properties, GetMax) {
    EXPECT_EQ(McListBox::GetMax({}), -1);
    EXPECT_EQ(McListBox::GetMax({"a", "b", "c", "d", "e"}), 4);
}

TEST(Persistence, SaveAndLoadRoundTrip) {
    auto saved = makeList({});
    saved->setFont(QFont("DejaVu Serif", 11));
    saved->setForeColor(16744576);
    saved->setSelColor(33023);
    saved->setStrechIcon(true);
    saved->setBorderStyle(131072);
    saved->setSortOrder(-1);
    saved->setRowHeight(30);
    saved->setGridColor(0x80000011);
    saved->setSelGradient(6);
    saved->setMultiSelect(true);
    saved->setFlatScrollBar(true);
    saved->setFilter("*.log");
    saved->setAutoRefresh(false);
    platform::PropertyBag bag;
    saved->WriteProperties(bag);
    EXPECT_FALSE(bag.contains("BackColor"));  // defaults are not stored

    McListBox loaded;
    loaded.ReadProperties(bag);
    platform::PropertyBag again;
    loaded.WriteProperties(again);
    ASSERT_EQ(again.entries().size(), bag.entries().size());
    for (size_t i = 0; i < bag.entries().size(); ++i) {
        EXPECT_EQ(again.entries()[i].name, bag.entries()[i].name);
        EXPECT_EQ(again.entries()[i].value, bag.entries()[i].value)
            << bag.entries()[i].name.toStdString();
    }
    EXPECT_EQ(loaded.ListIndex(), -1);
    EXPECT_EQ(loaded.Path(), saved->Path());
}

TEST(Persistence, ConsoleDesignReadsWithDefaults) {
    // As the window designer stores it: lower-case keys, small values as 16-bit.
    platform::PropertyBag bag;
    bag.WriteProperty("font", QFont("Verdana", 8));
    bag.WriteProperty("forecolor", QVariant::fromValue(uint(16744576)));
    bag.WriteProperty("selcolor", QVariant::fromValue(uint(33023)));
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
    EXPECT_FALSE(list.scroller().StandardBars());
    EXPECT_EQ(list.Path(), "/opt/parlomine/");
    EXPECT_EQ(list.Filter(), "*.*");
    EXPECT_EQ(list.SelectionStyle(), 1);
    EXPECT_TRUE(list.IconFocus());
}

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

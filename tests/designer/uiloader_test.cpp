// The Designer plugin, loaded as QUiLoader loads it: both controls are offered,
// a form that holds them with settings of its own creates them so, and their
// properties are the saved settings with their names and defaults.
//
// The plugin and this program share the controls' one library, so the
// controls a form creates are of this program's own classes.
#include <gtest/gtest.h>

#include <QDesignerFormEditorInterface>
#include <QFile>
#include <QMetaProperty>
#include <QPixmap>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <memory>

#include "support/qtprinters.h"
#include "widgetkit/mcimagelistwidget.h"
#include "widgetkit/mclistboxwidget.h"

namespace designer {

namespace {

std::unique_ptr<QUiLoader> pluginLoader() {
    auto loader = std::make_unique<QUiLoader>();
    loader->clearPluginPaths();
    loader->addPluginPath(PARLOMINE_DESIGNER_PLUGINS);
    return loader;
}

// The stored properties a control's own class declares, in order.
QStringList storedProperties(const QObject& object) {
    const QMetaObject* meta = object.metaObject();
    QStringList names;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        if (meta->property(i).isStored()) names << meta->property(i).name();
    return names;
}

TEST(DesignerPlugin, OffersBothControls) {
    const QStringList widgets = pluginLoader()->availableWidgets();
    EXPECT_TRUE(widgets.contains("McListBoxWidget"));
    EXPECT_TRUE(widgets.contains("McImageListWidget"));
}

TEST(DesignerPlugin, FormCreatesTheControlsWithItsSettings) {
    auto loader = pluginLoader();
    QFile form(PARLOMINE_TEST_FORM);
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> window(loader->load(&form));
    ASSERT_TRUE(window) << loader->errorString().toStdString();

    QWidget* list = window->findChild<QWidget*>("lstUsers");
    QWidget* strip = window->findChild<QWidget*>("McImageList1");
    ASSERT_TRUE(list && strip);
    EXPECT_STREQ(list->metaObject()->className(), "McListBoxWidget");
    EXPECT_STREQ(strip->metaObject()->className(), "McImageListWidget");
    // Made as run-time controls, not as Designer shows them.
    EXPECT_TRUE(list->property("userMode").toBool());
    EXPECT_TRUE(strip->property("userMode").toBool());

    EXPECT_EQ(list->property("Picture").value<QPixmap>().size(),
              QPixmap(":/art/listback.png").size());
    EXPECT_EQ(list->property("Font").value<QFont>().family(), "Verdana");
    EXPECT_EQ(list->property("ForeColor").toUInt(), 16744576u);
    EXPECT_EQ(list->property("SelColor").toUInt(), 33023u);
    EXPECT_TRUE(list->property("StrechIcon").toBool());
    EXPECT_EQ(list->property("BorderStyle").toInt(), 131072);
    EXPECT_EQ(list->property("SortOrder").toInt(), -1);
    EXPECT_EQ(list->property("RowHeight").toInt(), 30);
    EXPECT_TRUE(list->property("GridLines").toBool());
    EXPECT_EQ(list->property("SelGradient").toInt(), 6);
    EXPECT_TRUE(list->property("MultiSelect").toBool());
    EXPECT_TRUE(list->property("ShowIcon").toBool());
    EXPECT_TRUE(list->property("FlatScrollBar").toBool());
    EXPECT_EQ(list->property("Filter").toString(), "*.txt");
    // What the form leaves out keeps its default.
    EXPECT_EQ(list->property("BackColor").toUInt(), 0xFFFFFFu);
    EXPECT_TRUE(list->property("AutoRefresh").toBool());

    EXPECT_EQ(strip->property("ImageCount").toInt(), 2);
    EXPECT_EQ(strip->property("CurrentImage").toInt(), 1);
    EXPECT_EQ(strip->property("Images").toStringList(),
              QStringList({":/art/user.png", ":/art/server.png"}));
}

// The controls the plugin makes for a form are the program's own: a cast
// finds them, and the program's own members work on them.
TEST(DesignerPlugin, FormControlsAreOfTheProgramsOwnClasses) {
    auto loader = pluginLoader();
    QFile form(PARLOMINE_TEST_FORM);
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> window(loader->load(&form));
    ASSERT_TRUE(window) << loader->errorString().toStdString();

    auto* list = qobject_cast<McListBoxWidget*>(window->findChild<QWidget*>("lstUsers"));
    auto* strip = qobject_cast<McImageListWidget*>(window->findChild<QWidget*>("McImageList1"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(strip);
    EXPECT_EQ(window->findChild<listcontrol::McListBox*>("lstUsers"), list);
    EXPECT_EQ(list->RowHeight(), 30);
    list->setImageList(strip);
    list->AddItem("Ann", -1, 0);
    list->Refresh();
    EXPECT_EQ(list->ListCount(), 1);
    EXPECT_EQ(strip->ImageCount(), 2);
}

TEST(DesignerPlugin, ListPropertiesAreTheSavedSettingsWithTheirDefaults) {
    const std::unique_ptr<QWidget> list(pluginLoader()->createWidget("McListBoxWidget"));
    ASSERT_TRUE(list);
    // The 33 keys of a list's saved settings, in their order, with their
    // defaults (Font is the container's, Path the program's folder when placed).
    const std::vector<std::pair<const char*, QVariant>> settings{
        {"Picture", {}},
        {"Font", {}},
        {"BackColor", 0xFFFFFFu},
        {"ForeColor", 0x80000012u},
        {"SelColor", 0xFF8C1Au},
        {"SelForeColor", 0xFFFFFFu},
        {"StrechIcon", false},
        {"Appearance", 1},
        {"BorderStyle", 512},
        {"FullRowSelect", false},
        {"SortOrder", 0},
        {"IconFocus", true},
        {"TextAlignment", 0},
        {"RowHeight", 22},
        {"GridLines", false},
        {"GridColor", 0x8000000Fu},
        {"BackGradient", 0},
        {"SelGradient", 0},
        {"BackGradientCol", 0xC0C0C0u},
        {"SelGradientCol", 0xFFFFFFu},
        {"MultiSelect", false},
        {"FocusRectangle", false},
        {"ShowIcon", false},
        {"SelectionStyle", 1},
        {"FlatScrollBar", false},
        {"AutoHideScrollBars", false},
        {"Mode", 0},
        {"Path", {}},
        {"IconExtractSize", 0},
        {"Filter", "*.*"},
        {"AutoRefresh", true},
        {"ShowSystemFiles", false},
        {"ShowHiddenFiles", false},
    };
    QStringList names;
    for (const auto& [name, value] : settings) {
        names << name;
        if (value.isValid()) {
            EXPECT_EQ(list->property(name), value) << name;
        }
    }
    EXPECT_EQ(storedProperties(*list), names);
    EXPECT_TRUE(list->property("Picture").value<QPixmap>().isNull());
}

// Designer edits colours as colours: each colour key has a QColor beside it,
// which is not saved; writing it writes the key.
TEST(DesignerPlugin, ColourKeysHaveColoursBesideThem) {
    const std::unique_ptr<QWidget> list(pluginLoader()->createWidget("McListBoxWidget"));
    ASSERT_TRUE(list);
    const QMetaObject* meta = list->metaObject();
    for (const char* key : {"BackColor", "ForeColor", "SelColor", "SelForeColor", "GridColor",
                            "BackGradientCol", "SelGradientCol"}) {
        const QByteArray name = QByteArray(key) + "Rgb";
        const int index = meta->indexOfProperty(name);
        ASSERT_GE(index, 0) << name.constData();
        const QMetaProperty colour = meta->property(index);
        EXPECT_EQ(colour.metaType(), QMetaType::fromType<QColor>()) << name.constData();
        EXPECT_TRUE(colour.isDesignable()) << name.constData();
        EXPECT_FALSE(colour.isStored()) << name.constData();
        // Shown just before its key in Designer's property editor.
        EXPECT_EQ(meta->indexOfProperty(key), index + 1) << key;
    }
    // 0xFF8C1A is R,G,B 26,140,255.
    EXPECT_EQ(list->property("SelColorRgb").value<QColor>(), QColor(26, 140, 255));
    // A system colour shows as what it draws, and stays a system colour.
    EXPECT_TRUE(list->property("GridColorRgb").value<QColor>().isValid());
    EXPECT_EQ(list->property("GridColor").toUInt(), 0x8000000Fu);
    // Picking a colour stores it in the key, red in the low byte.
    list->setProperty("GridColorRgb", QColor(1, 2, 3));
    EXPECT_EQ(list->property("GridColor").toUInt(), 0x030201u);
    EXPECT_EQ(list->property("GridColorRgb").value<QColor>(), QColor(1, 2, 3));
}

TEST(DesignerPlugin, StripPropertiesAreItsSavedSettings) {
    const std::unique_ptr<QWidget> strip(pluginLoader()->createWidget("McImageListWidget"));
    ASSERT_TRUE(strip);
    EXPECT_EQ(storedProperties(*strip), QStringList({"Images", "CurrentImage"}));
    EXPECT_EQ(strip->property("ImageCount").toInt(), 0);
    EXPECT_EQ(strip->property("CurrentImage").toInt(), 0);
    EXPECT_EQ(strip->property("Images").toStringList(), QStringList());
}

TEST(DesignerPlugin, BadValuesFromAFormDoNoHarm) {
    auto loader = pluginLoader();
    const std::unique_ptr<QWidget> list(loader->createWidget("McListBoxWidget"));
    list->setProperty("Appearance", 70000);  // past 16 bits: refused
    EXPECT_EQ(list->property("Appearance").toInt(), 1);

    const std::unique_ptr<QWidget> strip(loader->createWidget("McImageListWidget"));
    strip->setProperty("Images", QStringList({":/art/user.png", "/no/such/picture.png"}));
    EXPECT_EQ(strip->property("ImageCount").toInt(), 2);  // the numbers stay as listed
    strip->setProperty("CurrentImage", 9);
    EXPECT_EQ(strip->property("CurrentImage").toInt(), 1);
}

// Designer initializes every entry with its form editor before placing a
// control; placed so, the controls draw what a form shows while designing.
TEST(DesignerPlugin, PlacedInDesignerTheControlsDrawTheirDesignView) {
    QPluginLoader plugin(PARLOMINE_DESIGNER_PLUGINS "/libparlomine-designer.so");
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(plugin.instance());
    ASSERT_TRUE(collection) << plugin.errorString().toStdString();
    QDesignerFormEditorInterface core;
    std::map<QString, std::unique_ptr<QWidget>> placed;
    for (QDesignerCustomWidgetInterface* entry : collection->customWidgets()) {
        entry->initialize(&core);
        EXPECT_TRUE(entry->isInitialized());
        EXPECT_TRUE(entry->domXml().contains(entry->name()));
        EXPECT_FALSE(entry->icon().isNull());
        placed[entry->name()].reset(entry->createWidget(nullptr));
    }
    QWidget* list = placed["McListBoxWidget"].get();
    QWidget* strip = placed["McImageListWidget"].get();
    ASSERT_TRUE(list && strip);
    EXPECT_FALSE(list->property("userMode").toBool());
    EXPECT_FALSE(strip->property("userMode").toBool());

    // An empty list shows one sample row, selected: a tint of the selection
    // colour (26,140,255) where the rest of the list is white.
    list->resize(160, 200);
    list->show();
    const QImage listView = list->grab().toImage();
    const QColor sample(listView.pixel(80, 12));
    EXPECT_GT(sample.blue(), sample.red() + 40) << sample.name().toStdString();
    EXPECT_EQ(QColor(listView.pixel(80, 150)), QColor(Qt::white));

    // The strip shows its pictures side by side; nothing while it is empty.
    strip->resize(160, 48);
    strip->show();
    // Count the coloured pixels: the pictures are, an empty strip is grey or white.
    const auto coloured = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += QColor(image.pixel(x, y)).saturation() > 100;
        return count;
    };
    EXPECT_EQ(coloured(strip->grab().toImage()), 0);
    strip->setProperty("Images", QStringList({":/art/user.png", ":/art/server.png"}));
    const QImage stripView = strip->grab().toImage();
    EXPECT_GT(coloured(stripView.copy(0, 0, 80, 48)), 300);   // cell 0, the user icon
    EXPECT_GT(coloured(stripView.copy(80, 0, 80, 48)), 300);  // cell 1, the server icon
}

}  // namespace

}  // namespace designer

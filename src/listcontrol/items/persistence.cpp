// McListBox: the defaults of a newly placed control, and its settings read
// from and written to the property bag of its window's design.
#include <QApplication>
#include <QDir>
#include <limits>
#include <optional>

#include "listcontrol/input/scrolladapter.h"
#include "listcontrol/items/mclistbox.h"
#include "platform/propertybag.h"

using platform::PropertyBag;

namespace {

// Stored values may be narrower than the property (a 16-bit integer, a flag
// as -1 or 0), and a colour may have been stored signed; each is read raw and
// converted here, so every stored form gives the same value. A value that
// cannot be read (a broken entry) or that is of the wrong kind (text where a
// number belongs) gives the key its default, and the rest of the load goes on:
// one damaged setting must not leave the control half set up.
std::optional<QVariant> stored(const PropertyBag& bag, const QString& key) {
    if (!bag.contains(key)) return std::nullopt;
    try {
        return bag.ReadProperty(key);
    } catch (const platform::PropertyError&) {
        return std::nullopt;
    }
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return true;
        default:
            return false;
    }
}

int readInt(const PropertyBag& bag, const char* key, int fallback) {
    const auto v = stored(bag, QString::fromLatin1(key));
    if (!v || !isNumber(*v)) return fallback;
    bool ok = false;
    const qlonglong n = v->toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return fallback;
    return int(n);
}

OleColor readColour(const PropertyBag& bag, const char* key, OleColor fallback) {
    const auto v = stored(bag, QString::fromLatin1(key));
    if (!v || !isNumber(*v)) return fallback;
    return OleColor(quint64(v->toLongLong()) & 0xFFFFFFFFu);
}

bool readFlag(const PropertyBag& bag, const char* key, bool fallback) {
    const auto v = stored(bag, QString::fromLatin1(key));
    if (!v || !isNumber(*v)) return fallback;
    return v->typeId() == QMetaType::Bool ? v->toBool() : v->toLongLong() != 0;
}

QString readString(const PropertyBag& bag, const char* key, const QString& fallback) {
    const auto v = stored(bag, QString::fromLatin1(key));
    if (!v || v->typeId() != QMetaType::QString) return fallback;
    return v->toString();
}

template <typename T>
T readObject(const PropertyBag& bag, const char* key, const T& fallback) {
    const auto v = stored(bag, QString::fromLatin1(key));
    if (!v || v->metaType() != QMetaType::fromType<T>()) return fallback;
    return v->value<T>();
}

}  // namespace

static QFont containerFont(const QWidget* self) {
    return self->parentWidget() ? self->parentWidget()->font() : QApplication::font();
}

void McListBox::InitProperties() {
    const ListState d;  // the defaults table
    state_.BackColor = d.BackColor;
    state_.ForeColor = d.ForeColor;
    state_.SelColor = d.SelColor;
    state_.SelForeColor = d.SelForeColor;
    state_.Picture = platform::Picture();
    state_.Font = containerFont(this);
    surface_.SetFont(state_.Font);
    QWidget::setFont(state_.Font);
    state_.IconFocus = d.IconFocus;
    scroll_->setStandardBars(true);
    state_.StrechIcon = d.StrechIcon;
    state_.RowHeight = d.RowHeight;
    state_.FullRowSelect = d.FullRowSelect;
    state_.SortOrder = d.SortOrder;
    state_.TextAlignment = d.TextAlignment;
    state_.GridLines = d.GridLines;
    state_.GridColor = d.GridColor;
    state_.BackGradient = d.BackGradient;
    state_.SelGradient = d.SelGradient;
    state_.BackGradientCol = d.BackGradientCol;
    state_.SelGradientCol = d.SelGradientCol;
    state_.MultiSelect = d.MultiSelect;
    state_.FocusRectangle = d.FocusRectangle;
    state_.ShowIcon = d.ShowIcon;
    state_.FlatScrollBar = d.FlatScrollBar;
    state_.AutoHideScrollBars = d.AutoHideScrollBars;
    state_.SelectionStyle = d.SelectionStyle;
    setBorderStyle(512);
    setAppearance(1);
    setBackColor(0xFFFFFF);
    state_.Mode = 0;
    // A placed control lists the program's own folder in the file modes.
    state_.Path = QCoreApplication::applicationDirPath() + QDir::separator();
    state_.IconExtractSize = 0;
    if (!scroll_->isBound()) setUpRuntime();
    state_.Filter = d.Filter;
    state_.AutoRefresh = d.AutoRefresh;
    state_.ShowSystemFiles = d.ShowSystemFiles;
    state_.ShowHiddenFiles = d.ShowHiddenFiles;
}

void McListBox::ReadProperties(const PropertyBag& bag) {
    const ListState d;
    const QFont ambient = containerFont(this);
    state_.ListIndex = -1;
    state_.Picture = readObject(bag, "Picture", platform::Picture());
    state_.Font = readObject(bag, "Font", ambient);
    state_.BackColor = readColour(bag, "BackColor", d.BackColor);
    state_.ForeColor = readColour(bag, "ForeColor", d.ForeColor);
    state_.SelColor = readColour(bag, "SelColor", d.SelColor);
    state_.SelForeColor = readColour(bag, "SelForeColor", d.SelForeColor);
    state_.StrechIcon = readFlag(bag, "StrechIcon", d.StrechIcon);
    try {
        setAppearance(readInt(bag, "Appearance", d.Appearance));
    } catch (const McListBoxError&) {
        setAppearance(d.Appearance);  // a saved value outside 16 bits
    }
    setBorderStyle(readInt(bag, "BorderStyle", d.BorderStyle));
    state_.FullRowSelect = readFlag(bag, "FullRowSelect", d.FullRowSelect);
    state_.SortOrder = readInt(bag, "SortOrder", d.SortOrder);
    state_.IconFocus = readFlag(bag, "IconFocus", d.IconFocus);
    state_.TextAlignment = readInt(bag, "TextAlignment", d.TextAlignment);
    state_.RowHeight = readInt(bag, "RowHeight", d.RowHeight);
    surface_.SetFont(state_.Font);
    QWidget::setFont(state_.Font);
    // A saved row height lower than one line of the saved font is raised to it.
    const int lineHeight = textHeightOfA();
    if (lineHeight > state_.RowHeight) state_.RowHeight = lineHeight;
    state_.GridLines = readFlag(bag, "GridLines", d.GridLines);
    state_.GridColor = readColour(bag, "GridColor", d.GridColor);
    state_.BackGradient = readInt(bag, "BackGradient", d.BackGradient);
    state_.SelGradient = readInt(bag, "SelGradient", d.SelGradient);
    state_.BackGradientCol = readColour(bag, "BackGradientCol", d.BackGradientCol);
    state_.SelGradientCol = readColour(bag, "SelGradientCol", d.SelGradientCol);
    state_.MultiSelect = readFlag(bag, "MultiSelect", d.MultiSelect);
    state_.FocusRectangle = readFlag(bag, "FocusRectangle", d.FocusRectangle);
    state_.ShowIcon = readFlag(bag, "ShowIcon", d.ShowIcon);
    state_.SelectionStyle = readInt(bag, "SelectionStyle", d.SelectionStyle);
    state_.AutoHideScrollBars = readFlag(bag, "AutoHideScrollBars", d.AutoHideScrollBars);
    state_.FlatScrollBar = readFlag(bag, "FlatScrollBar", d.FlatScrollBar);
    scroll_->setStandardBars(!state_.FlatScrollBar);
    // The control was bound when it was created; binding again gives the bars
    // the kind just read.
    if (scroll_->isBound()) scroll_->BindScrollBars(this);
    state_.IconExtractSize = readInt(bag, "IconExtractSize", d.IconExtractSize);
    state_.Mode = readInt(bag, "Mode", d.Mode);
    state_.Path = readString(bag, "Path", QString());
    state_.Filter = readString(bag, "Filter", d.Filter);
    state_.AutoRefresh = readFlag(bag, "AutoRefresh", d.AutoRefresh);
    state_.ShowSystemFiles = readFlag(bag, "ShowSystemFiles", d.ShowSystemFiles);
    state_.ShowHiddenFiles = readFlag(bag, "ShowHiddenFiles", d.ShowHiddenFiles);
    setUpRuntime();
    fillFromFolder();
    Refresh();
}

void McListBox::WriteProperties(PropertyBag& bag) const {
    const ListState d;
    const auto colour = [](OleColor c) { return QVariant::fromValue(uint(c)); };
    bag.WriteProperty("Picture", QVariant::fromValue(state_.Picture),
                      QVariant::fromValue(platform::Picture()));
    bag.WriteProperty("Font", state_.Font, containerFont(this));
    bag.WriteProperty("BackColor", colour(state_.BackColor), colour(d.BackColor));
    bag.WriteProperty("ForeColor", colour(state_.ForeColor), colour(d.ForeColor));
    bag.WriteProperty("SelColor", colour(state_.SelColor), colour(d.SelColor));
    bag.WriteProperty("SelForeColor", colour(state_.SelForeColor), colour(d.SelForeColor));
    bag.WriteProperty("StrechIcon", state_.StrechIcon, d.StrechIcon);
    bag.WriteProperty("Appearance", QVariant::fromValue(qint16(state_.Appearance)),
                      QVariant::fromValue(qint16(d.Appearance)));
    bag.WriteProperty("BorderStyle", state_.BorderStyle, d.BorderStyle);
    bag.WriteProperty("FullRowSelect", state_.FullRowSelect, d.FullRowSelect);
    bag.WriteProperty("SortOrder", state_.SortOrder, d.SortOrder);
    bag.WriteProperty("IconFocus", state_.IconFocus, d.IconFocus);
    bag.WriteProperty("TextAlignment", state_.TextAlignment, d.TextAlignment);
    bag.WriteProperty("RowHeight", state_.RowHeight, d.RowHeight);
    bag.WriteProperty("GridLines", state_.GridLines, d.GridLines);
    bag.WriteProperty("GridColor", colour(state_.GridColor), colour(d.GridColor));
    bag.WriteProperty("BackGradient", state_.BackGradient, d.BackGradient);
    bag.WriteProperty("SelGradient", state_.SelGradient, d.SelGradient);
    bag.WriteProperty("BackGradientCol", colour(state_.BackGradientCol), colour(d.BackGradientCol));
    bag.WriteProperty("SelGradientCol", colour(state_.SelGradientCol), colour(d.SelGradientCol));
    bag.WriteProperty("MultiSelect", state_.MultiSelect, d.MultiSelect);
    bag.WriteProperty("FocusRectangle", state_.FocusRectangle, d.FocusRectangle);
    bag.WriteProperty("ShowIcon", state_.ShowIcon, d.ShowIcon);
    bag.WriteProperty("SelectionStyle", state_.SelectionStyle, d.SelectionStyle);
    bag.WriteProperty("FlatScrollBar", state_.FlatScrollBar, d.FlatScrollBar);
    bag.WriteProperty("AutoHideScrollBars", state_.AutoHideScrollBars, d.AutoHideScrollBars);
    bag.WriteProperty("Mode", state_.Mode, d.Mode);
    bag.WriteProperty("Path", state_.Path, QString(""));
    bag.WriteProperty("IconExtractSize", state_.IconExtractSize, d.IconExtractSize);
    bag.WriteProperty("Filter", state_.Filter, d.Filter);
    bag.WriteProperty("AutoRefresh", state_.AutoRefresh, d.AutoRefresh);
    bag.WriteProperty("ShowSystemFiles", state_.ShowSystemFiles, d.ShowSystemFiles);
    bag.WriteProperty("ShowHiddenFiles", state_.ShowHiddenFiles, d.ShowHiddenFiles);
}

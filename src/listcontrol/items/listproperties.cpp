// McListBox's table of saved properties, in the order they are saved.

#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

// Maps each ListState field to its key, its repaint and any load hooks, and carries out what
// follows a change. propertyChanged looks the field up through propertyOf, emits the key, then
// runs the row's repaint. Nothing here stores a value, so the field must already hold the new one.
const std::array<ListProperty, McListBoxPrivate::kPropertyCount>& McListBoxPrivate::properties() {
    using S = ListState;
    using enum Repaint;
    // Built once, on the first call. Too many rows for kPropertyCount fail to compile, but too few
    // leave entries at the end with a null key.
    static const std::array<ListProperty, kPropertyCount> table = {{
        {"Picture", &S::Picture, Redraw},
        {"Font", &S::Font, Refresh},
        {"BackColor", &S::BackColor, Redraw},
        {"ForeColor", &S::ForeColor, Redraw},
        {"SelColor", &S::SelColor, Redraw},
        {"SelForeColor", &S::SelForeColor, Redraw},
        {"StrechIcon", &S::StrechIcon, Redraw},
        {"Appearance", &S::Appearance, Redraw, true, &McListBox::setAppearance},
        {"BorderStyle", &S::BorderStyle, Redraw, false, &McListBox::setBorderStyle},
        {"FullRowSelect", &S::FullRowSelect, Redraw},
        {"SortOrder", &S::SortOrder, Redraw},
        {"IconFocus", &S::IconFocus, Redraw},
        {"TextAlignment", &S::TextAlignment, Redraw},
        // The loaded font is taken into use here, once the row height it may
        // raise is known.
        {"RowHeight", &S::RowHeight, Refresh, false, nullptr, &McListBoxPrivate::fontLoaded},
        {"GridLines", &S::GridLines, Redraw},
        {"GridColor", &S::GridColor, Redraw},
        {"BackGradient", &S::BackGradient, Redraw},
        {"SelGradient", &S::SelGradient, Redraw},
        {"BackGradientCol", &S::BackGradientCol, Redraw},
        {"SelGradientCol", &S::SelGradientCol, Redraw},
        {"MultiSelect", &S::MultiSelect, Redraw},
        {"FocusRectangle", &S::FocusRectangle, Redraw},
        {"ShowIcon", &S::ShowIcon, Redraw},
        {"SelectionStyle", &S::SelectionStyle, Redraw},
        {"FlatScrollBar", &S::FlatScrollBar, Refresh, false, nullptr,
         &McListBoxPrivate::barKindLoaded},
        {"AutoHideScrollBars", &S::AutoHideScrollBars, Refresh},
        {"Mode", &S::Mode, Refill},
        {"Path", &S::Path, Refill},
        {"IconExtractSize", &S::IconExtractSize, Refresh},
        {"Filter", &S::Filter, Refill},
        {"AutoRefresh", &S::AutoRefresh, Refresh},
        {"ShowSystemFiles", &S::ShowSystemFiles, Refill},
        {"ShowHiddenFiles", &S::ShowHiddenFiles, Refill},
    }};
    return table;
}

// Variants compare equal only when both the member type and the member pointer match, so a bool
// field can't match an int one.
const ListProperty& McListBoxPrivate::propertyOf(const ListField& field) {
    for (const ListProperty& p : properties())
        if (p.field == field) return p;
    // Every field a setter names is in the table; reaching here is a
    // programming error caught by the property tests.
    Q_ASSERT(false);
    // Where Q_ASSERT is compiled out, an unlisted field gets the Picture row.
    return properties().front();
}

void McListBoxPrivate::notice(const ListField& field) {
    emit q->PropertyChanged(QString::fromLatin1(propertyOf(field).key));
}

// Refill lists the folder first because Refresh then sorts and paints those items. Refresh also
// refits the rows: an inner height of 100 with RowHeight 22 gives 4.
void McListBoxPrivate::applyRepaint(Repaint what) {
    switch (what) {
        case Repaint::Redraw:
            q->Redraw();
            break;
        case Repaint::Refill:
            fillFromFolder();
            q->Refresh();
            break;
        case Repaint::Refresh:
            q->Refresh();
            break;
    }
}

// Directly connected handlers run before the repaint, so they read the new value while the old
// image still stands.
void McListBoxPrivate::propertyChanged(const ListField& field) {
    notice(field);
    applyRepaint(propertyOf(field).repaint);
}

}  // namespace listcontrol

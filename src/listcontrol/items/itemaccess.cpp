// McListBox: adding, reading, changing and removing items.
#include <QStringLiteral>

#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

namespace {

// Turns the control's public item calls into edits of the encoded strings in the store. Adding,
// removing and clearing do nothing unless plainList() holds, and they end in a refresh, which
// AddItem only schedules and only with AutoRefresh on. Setters for one item swap a single piece of
// its string and leave the others alone. Most index errors surface through checkIndex as
// exceptions, while List, listView and Text answer with an empty result instead.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

}  // namespace

void McListBoxPrivate::checkIndex(int index) const {
    if (index < 0 || index >= store_.count()) {
        throw McListBoxError(McListBoxError::OutOfRange,
                             "list index " + std::to_string(index) + " out of range");
    }
}

void McListBox::AddItem(const QString& text, int index, int icon, bool bold) {
    if (!d->state_.plainList()) return;
    const int n = d->store_.count();
    const QString entry = ItemStore::encode(text, icon, bold);
    // Appending is tested before checkIndex, which would reject both values. With 3 items, 3 and
    // -1 append, 0 to 2 insert, and 4 throws.
    if (index == n || index == -1) {
        d->store_.append(entry);
    } else {
        d->checkIndex(index);
        d->store_.insert(index, entry);
    }
    if (d->state_.AutoRefresh) d->scheduleRefresh();
}

void McListBox::Remove(int index) {
    if (!d->state_.plainList()) return;
    // -1 stands for the current item. The result is still checked, so an empty list throws
    // whatever ListIndex holds.
    const int at = index == -1 ? d->state_.ListIndex : index;
    d->checkIndex(at);
    d->store_.removeAt(at);
    // ListIndex and the selection keep their numbers; the repaint's clamp pulls
    // the current item back inside a list that became shorter.
    d->sortItems(d->state_.SortOrder);
    Refresh();
}

void McListBox::Clear() {
    if (!d->state_.plainList()) return;
    d->store_.clear();
    d->resetSelection();
    d->surface_.Clear(platform::ColorRef(TranslateColor(d->state_.BackColor)) & 0xFFFFFF);
    Refresh();
}

QString McListBox::List(int index) const {
    return listView(index).toString();
}

QStringView McListBox::listView(int index) const {
    if (index < 0 || index > d->store_.count() - 1) return {};
    return d->store_.text(index);
}

void McListBox::setList(int index, const QString& text) {
    d->checkIndex(index);
    // The icon and bold pieces survive. The store also counts as unsorted from this index on, so
    // the item may move at the next sort.
    d->store_.replace(index, ItemStore::withPiece(d->store_.entry(index), 0, text));
}

int McListBox::ListIcon(int index) const {
    d->checkIndex(index);
    // An entry without an icon piece yields an empty view, which the parser reports as a type
    // mismatch.
    return parseIconPiece(ItemStore::piece(d->store_.entry(index), 1));
}

void McListBox::setListIcon(int index, int icon) {
    d->checkIndex(index);
    d->store_.replace(index,
                      ItemStore::withPiece(d->store_.entry(index), 1, QString::number(icon)));
    emit PropertyChanged(QStringLiteral("ListIcon"));
    Redraw();
}

bool McListBox::ListBold(int index) const {
    d->checkIndex(index);
    // The match is exact and case-sensitive, so a missing piece or any other spelling reads as not
    // bold.
    return ItemStore::piece(d->store_.entry(index), 2) == kTrue;
}

void McListBox::setListBold(int index, bool bold) {
    d->checkIndex(index);
    d->store_.replace(index,
                      ItemStore::withPiece(d->store_.entry(index), 2, bold ? kTrue : kFalse));
    emit PropertyChanged(QStringLiteral("ListBold"));
    Redraw();
}

QString McListBox::Text() const {
    if (d->store_.count() == 0) return QString();
    const int at = d->state_.ListIndex;
    if (at < 0 || at >= d->store_.count()) return QString();
    return d->store_.text(at).toString();
}

void McListBoxPrivate::clampListIndex() {
    const int count = store_.count();
    if (count == 0) state_.ListIndex = -1;
    if (state_.ListIndex > count - 1) state_.ListIndex = count - 1;
    // Runs last, so an empty list ends with 0, not -1; Text() therefore tests the count before
    // using the index.
    if (state_.ListIndex < 0) state_.ListIndex = 0;
}

}  // namespace listcontrol

// McListBox: adding, reading, changing and removing items.
#include <QStringLiteral>

#include "listcontrol/items/mclistbox.h"

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

}  // namespace

void McListBox::checkIndex(int index) const {
    if (index < 0 || index >= store_.count()) {
        throw McListBoxError(McListBoxError::OutOfRange,
                             "list index " + std::to_string(index) + " out of range");
    }
}

void McListBox::AddItem(const QString& text, int index, int icon, bool bold) {
    if (!state_.plainList()) return;
    const int n = store_.count();
    const QString entry = ItemStore::encode(text, icon, bold);
    if (index == n || index == -1) {
        store_.append(entry);
    } else {
        checkIndex(index);
        store_.insert(index, entry);
    }
    if (state_.AutoRefresh) {
        startRefreshTimer();
        state_.RefreshTicks = 0;
    }
}

void McListBox::Remove(int index) {
    if (!state_.plainList()) return;
    const int at = index == -1 ? state_.ListIndex : index;
    checkIndex(at);
    store_.removeAt(at);
    // ListIndex and the selection keep their numbers; the repaint's clamp pulls
    // the current item back inside a list that became shorter.
    sortItems(state_.SortOrder);
    Refresh();
}

void McListBox::Clear() {
    if (!state_.plainList()) return;
    store_.clear();
    resetSelection();
    surface_.Clear(platform::ColorRef(TranslateColor(state_.BackColor)) & 0xFFFFFF);
    Refresh();
}

QString McListBox::List(int index) const {
    return ListView(index).toString();
}

QStringView McListBox::ListView(int index) const {
    if (index < 0 || index > store_.count() - 1) return {};
    return store_.text(index);
}

void McListBox::setList(int index, const QString& text) {
    checkIndex(index);
    store_.replace(index, ItemStore::withPiece(store_.entry(index), 0, text));
}

int McListBox::ListIcon(int index) const {
    checkIndex(index);
    return parseIconPiece(ItemStore::piece(store_.entry(index), 1));
}

void McListBox::setListIcon(int index, int icon) {
    checkIndex(index);
    store_.replace(index, ItemStore::withPiece(store_.entry(index), 1, QString::number(icon)));
    emit PropertyChanged(QStringLiteral("ListIcon"));
    Redraw();
}

bool McListBox::ListBold(int index) const {
    checkIndex(index);
    return ItemStore::piece(store_.entry(index), 2) == kTrue;
}

void McListBox::setListBold(int index, bool bold) {
    checkIndex(index);
    store_.replace(index, ItemStore::withPiece(store_.entry(index), 2, bold ? kTrue : kFalse));
    emit PropertyChanged(QStringLiteral("ListBold"));
    Redraw();
}

QString McListBox::Text() const {
    if (store_.count() == 0) return QString();
    const int at = state_.ListIndex;
    if (at < 0 || at >= store_.count()) return QString();
    return store_.text(at).toString();
}

void McListBox::clampListIndex() {
    const int count = store_.count();
    if (count == 0) state_.ListIndex = -1;
    if (state_.ListIndex > count - 1) state_.ListIndex = count - 1;
    if (state_.ListIndex < 0) state_.ListIndex = 0;
}

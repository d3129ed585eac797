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

void McListBox::AddItem(const QString& Text, int Index, int Icon, bool Bold) {
    if (state_.Mode != 0) return;
    const int n = store_.count();
    const QString entry = ItemStore::encode(Text, Icon, Bold);
    if (Index == n || Index == -1) {
        store_.append(entry);
    } else {
        checkIndex(Index);
        store_.insert(Index, entry);
    }
    if (state_.AutoRefresh) {
        startRefreshTimer();
        state_.RefreshTicks = 0;
    }
}

void McListBox::Remove(int Index) {
    if (state_.Mode != 0) return;
    const int at = Index == -1 ? state_.ListIndex : Index;
    checkIndex(at);
    store_.removeAt(at);
    // ListIndex and the selection keep their numbers; the repaint's clamp pulls
    // the current item back inside a list that became shorter.
    SortItems(state_.SortOrder);
    Refresh();
}

void McListBox::Clear() {
    if (state_.Mode != 0) return;
    store_.clear();
    ResetSelection();
    surface_.Clear(platform::ColorRef(TranslateColor(state_.BackColor)) & 0xFFFFFF);
    Refresh();
}

QString McListBox::List(int Index) const {
    if (Index < 0 || Index > store_.count() - 1) return QString();
    return store_.text(Index);
}

void McListBox::setList(int Index, const QString& text) {
    checkIndex(Index);
    store_.replace(Index, ItemStore::withPiece(store_.entry(Index), 0, text));
}

int McListBox::ListIcon(int Index) const {
    checkIndex(Index);
    return parseIconPiece(ItemStore::piece(store_.entry(Index), 1));
}

void McListBox::setListIcon(int Index, int icon) {
    checkIndex(Index);
    store_.replace(Index, ItemStore::withPiece(store_.entry(Index), 1, QString::number(icon)));
    emit PropertyChanged(QStringLiteral("ListIcon"));
    Redraw();
}

bool McListBox::ListBold(int Index) const {
    checkIndex(Index);
    return ItemStore::piece(store_.entry(Index), 2) == kTrue;
}

void McListBox::setListBold(int Index, bool bold) {
    checkIndex(Index);
    store_.replace(Index, ItemStore::withPiece(store_.entry(Index), 2, bold ? kTrue : kFalse));
    emit PropertyChanged(QStringLiteral("ListBold"));
    Redraw();
}

QString McListBox::Text() const {
    if (store_.count() == 0) return QString();
    const int at = state_.ListIndex;
    if (at < 0 || at >= store_.count()) return QString();
    return store_.text(at);
}

void McListBox::ClampListIndex() {
    const int count = store_.count();
    if (count == 0) state_.ListIndex = -1;
    if (state_.ListIndex > count - 1) state_.ListIndex = count - 1;
    if (state_.ListIndex < 0) state_.ListIndex = 0;
}

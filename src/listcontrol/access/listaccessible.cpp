// McListBox for assistive technology: the list's interface, its items' and
// the factory that gives Qt them.
#include "listcontrol/access/listaccessible.h"

#include <QFileInfo>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <utility>

#include "listcontrol/items/mclistbox_p.h"

namespace listcontrol {

namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    // Qt asks once per class of the object's hierarchy, most derived first:
    // answering for McListBox serves every class built on it too.
    if (className != QLatin1String(McListBox::staticMetaObject.className()) || !object ||
        !object->isWidgetType())
        return nullptr;
    // The cast relies on the class name matched above, which Qt takes from the object's own
    // hierarchy.
    return new McListBoxAccessible(static_cast<McListBox*>(object));
}

}  // namespace

void installListAccessibility() {
    // The static initialiser runs once per process, so repeated calls don't install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    (void)installed;
}

// Outside a plain list the text is read as a path and cut to its last part: "/music/song.mp3"
// gives "song.mp3". "/music/" has no file name, so the whole text is used rather than an empty
// name.
QString accessibleItemName(const McListBox& list, int index) {
    const QString text = list.List(index);
    if (McListBoxPrivate::get(list).state().plainList()) return text;
    const QString name = QFileInfo(text).fileName();
    return name.isEmpty() ? text : name;
}

// --- McListBox: where a row is shown ---

int McListBoxPrivate::topRow() const {
    return scroll_->ScrollValue(Qt::Vertical);
}

QRect McListBoxPrivate::rowRect(int index) const {
    // The rows painted: from the top row, as many as fit and the one cut off
    // at the bottom, at the real-valued pitch (as Redraw places them).
    const int first = topRow();
    // The upper bound is inclusive to let in the row cut off at the bottom. Callers take the empty
    // rectangle to mean that the row is not shown.
    if (index < first || index > first + state_.VisibleRows || index >= q->ListCount()) return {};
    const double pitch = rowPitch();
    // Both edges are rounded from the same real pitch, so neighbouring rows meet without gap or
    // overlap. At a pitch of 17.4, row 0 spans 0 to 17 and row 1 spans 17 to 35, one pixel taller.
    const int top = int(std::nearbyint((index - first) * pitch));
    const int bottom = int(std::nearbyint((index - first + 1) * pitch));
    const QRect inner = innerRect();
    return QRect(inner.left(), inner.top() + top, inner.width(), bottom - top).intersected(inner);
}

// --- the list ---

McListBoxAccessible::McListBoxAccessible(McListBox* list)
    : QAccessibleWidget(list, QAccessible::List) {}

// The item interfaces were registered with Qt under their ids, so they have to be deleted through
// Qt as well.
McListBoxAccessible::~McListBoxAccessible() {
    for (const QAccessible::Id id : std::as_const(children_))
        QAccessible::deleteAccessibleInterface(id);
}

McListBox* McListBoxAccessible::list() const {
    return static_cast<McListBox*>(widget());
}

int McListBoxAccessible::childCount() const {
    return list()->ListCount();
}

// Items are created on first request and then found again by row number, so a client gets the same
// interface for a row each time. The key is the row, not its content: after a sort the same
// interface reports the new text.
QAccessibleInterface* McListBoxAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    const auto known = children_.constFind(index);
    if (known != children_.constEnd()) return QAccessible::accessibleInterface(*known);
    auto* item = new McListItemAccessible(list(), index);
    children_.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int McListBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child || child->role() != QAccessible::ListItem) return -1;
    const auto* item = static_cast<const McListItemAccessible*>(child);
    // An item of another list, or one whose row has since gone, counts as no child.
    if (item->list() != list() || item->row() >= childCount()) return -1;
    return item->row();
}

// Takes screen coordinates and tests just the rows that rowRect can place; a point beside or below
// them gives null.
QAccessibleInterface* McListBoxAccessible::childAt(int x, int y) const {
    const McListBox* l = list();
    const QPoint at = l->mapFromGlobal(QPoint(x, y));
    const int first = McListBoxPrivate::get(*l).topRow();
    for (int row = first;
         row <= first + McListBoxPrivate::get(*l).state().VisibleRows && row < l->ListCount();
         ++row) {
        if (McListBoxPrivate::get(*l).rowRect(row).contains(at)) return child(row);
    }
    return nullptr;
}

QAccessibleInterface* McListBoxAccessible::focusChild() const {
    const McListBox* l = list();
    if (!l->hasFocus() || l->ListIndex() < 0) return nullptr;
    return child(l->ListIndex());
}

QAccessible::State McListBoxAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    if (list()->MultiSelect()) {
        s.multiSelectable = true;
        s.extSelectable = true;
    }
    return s;
}

QString McListBoxAccessible::text(QAccessible::Text t) const {
    // The value is the current item's text, as a list box's is to the
    // platforms' accessibility interfaces.
    if (t == QAccessible::Value) return list()->Text();
    return QAccessibleWidget::text(t);
}

// Called by ListAccessWatch when the list has shrunk. Going from 5 items to 3 deletes rows 3 and 4
// and keeps 0 to 2, whose interfaces clients may still hold.
void McListBoxAccessible::dropChildrenFrom(int count) {
    for (auto it = children_.begin(); it != children_.end();) {
        if (it.key() >= count) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = children_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- an item ---

bool McListItemAccessible::isValid() const {
    // An interface can outlast its row until dropChildrenFrom runs, so the row is checked against
    // the current count each time.
    return list_ && row_ < list_->ListCount();
}

QWindow* McListItemAccessible::window() const {
    return list_ ? list_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* McListItemAccessible::parent() const {
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
}

QString McListItemAccessible::text(QAccessible::Text t) const {
    if (!isValid() || t != QAccessible::Name) return QString();
    return accessibleItemName(*list_, row_);
}

QRect McListItemAccessible::rect() const {
    if (!isValid()) return {};
    const QRect row = McListBoxPrivate::get(*list_).rowRect(row_);
    // Tested before mapping, since moving an empty rectangle to screen coordinates would give a
    // hidden row a position.
    if (row.isEmpty()) return {};
    return QRect(list_->mapToGlobal(row.topLeft()), row.size());
}

QAccessible::State McListItemAccessible::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = McListBoxPrivate::get(*list_).state().SelectedItems.contains(row_);
    s.focused = list_->hasFocus() && list_->ListIndex() == row_;
    // Rows scrolled out of view remain children of the list and are only flagged here.
    if (McListBoxPrivate::get(*list_).rowRect(row_).isEmpty() || !list_->isVisible()) {
        s.invisible = true;
        s.offscreen = true;
    }
    return s;
}

void* McListItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast must come before the conversion to void*, because the action base may lie at
    // another address than the object itself.
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList McListItemAccessible::actionNames() const {
    return {pressAction()};
}

void McListItemAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction() && isValid()) list_->setListIndex(row_);
}

}  // namespace listcontrol

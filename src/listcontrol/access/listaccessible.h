// McListBox for assistive technology: the list and one child per item.
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace listcontrol {

class McListBox;

// Registers the interfaces with Qt's accessibility once per program; every
// list does so when it is created.
void installListAccessibility();

// The name a screen reader speaks for an item: its text without the icon
// number and the bold flag, and in the file modes the last level of its path
// (a drive's root keeps its whole path), as the row shows it.
QString accessibleItemName(const McListBox& list, int index);

// The list: role list, one child per item (those scrolled out of view are
// invisible), the current item as the focus child while the list has focus.
// Children are numbered by position in the list: child i is item i.
class McListBoxAccessible : public QAccessibleWidget {
public:
    explicit McListBoxAccessible(McListBox* list);
    ~McListBoxAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // Forgets the children from `count` on: the list has no such items now.
    void dropChildrenFrom(int count);

private:
    McListBox* list() const;

    mutable QHash<int, QAccessible::Id> children_;
};

// One item: role list item, its text as name, selectable and focusable, with
// the selected and focused states. Pressing it makes it the current item, as
// a click on its row would.
class McListItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    McListItemAccessible(McListBox* list, int row) : list_(list), row_(row) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const McListBox* list() const { return list_; }
    int row() const { return row_; }

private:
    QPointer<McListBox> list_;
    int row_;
};

}  // namespace listcontrol

#include "console/listedusers.h"

#include "chat/usernames.h"
#include "listcontrol/items/mclistbox.h"

namespace console {

void RemoveUserFromList(listcontrol::McListBox* list, const QString& name) {
    // The entries hold names in the list's own spelling (listText); the count
    // is taken once, and the walk stops at the first match.
    const QString text = chat::listText(name);
    const int count = list->ListCount();
    for (int i = 0; i < count; ++i) {
        if (chat::sameName(list->listView(i), text)) {
            list->Remove(i);
            return;
        }
    }
}

}  // namespace console

// The console's user list as the room changes it: one entry per name.
#pragma once

#include <QString>

namespace listcontrol {
class McListBox;
}

namespace console {

// Removes the first entry of `list` whose text equals `name` without regard
// to case, and no other; nothing when there is none.
void RemoveUserFromList(listcontrol::McListBox* list, const QString& name);

}  // namespace console

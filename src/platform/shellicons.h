// Shell icons: the icon the desktop shows for a file, a folder or a drive,
// from the icon theme, else the style's own.
#pragma once

#include <QString>

#include "platform/picture.h"

namespace platform {

// What a path is, as far as its icon goes.
enum class IconSubject { File, Folder, Drive };

// The icon for a file, folder or drive path (a final "/" names the same
// thing): the icon theme's icon for its type, else the style's own. `size` 0
// gives the small icon (16 pixels), any other value the large one (32). A
// drive's icon follows its kind. Never fails; a path that does not exist
// gives the icon of its name's type.
Picture LoadShellIcon(const QString& path, int size, IconSubject subject);

}  // namespace platform

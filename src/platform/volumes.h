// Volumes: the mounted file systems a user would call drives, their kinds and
// labels. Mounted volumes stand for the drive letters of the desktop platform
// the list control was first written for.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Drive kinds, numbered as that platform's drive-type query numbers them.
enum DriveKind : int {
    kDriveUnknown = 0,
    kDriveNoRootDir = 1,  // not the root of a mounted volume
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

// The root folders of the volumes a user would call drives, "/" first and the
// others by path, each without a final "/" (except "/" itself).
QStringList ListDrives();

// The kind of the volume mounted at `root` (a final "/" is allowed);
// kDriveNoRootDir when no volume is mounted exactly there.
int getDriveType(const QString& root);

// The kind of a volume from its file-system type, its device and whether the
// disk under the device reports itself removable. Split off so that the
// mapping can be checked without such volumes on the machine.
int driveKindOf(const QString& fsType, const QString& device, bool removable);

// The label of the volume mounted at `root`, empty for an unlabelled one;
// nothing when the volume cannot be read.
std::optional<QString> volumeLabel(const QString& root);

}  // namespace platform

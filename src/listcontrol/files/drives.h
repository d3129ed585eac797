// The drives of the file modes: which mounted volumes the list shows as
// drives, what kind each is, and the caption a drive row reads.
#pragma once

#include <QString>
#include <QStringList>

// Drive kinds, numbered as the drive-type query of the desktop platform the
// control was first written for numbers them; the captions depend on them.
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
int GetDriveType(const QString& root);

// The kind of a volume from its file-system type, its device and whether the
// disk under the device reports itself removable. Split off so that the
// mapping can be checked without such volumes on the machine.
int DriveKindOf(const QString& fsType, const QString& device, bool removable);

// The caption of a drive row: "Floppy" for a removable volume, the volume
// label in title case or "Local Disc" for an unlabelled one, "CD Drive" for a
// CD whose label cannot be read, and "" otherwise. Never fails.
QString DriveCaption(const QString& root);

// The caption rule alone: kind, whether the label could be read, the label.
QString CaptionFor(int kind, bool labelRead, const QString& label);

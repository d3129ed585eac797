// The captions of the drive rows of the file modes.
#pragma once

#include <QString>

#include "platform/volumes.h"

namespace listcontrol {

using platform::DriveKind;
using platform::driveKindOf;
using platform::getDriveType;
using platform::kDriveCdRom;
using platform::kDriveFixed;
using platform::kDriveNoRootDir;
using platform::kDriveRamDisk;
using platform::kDriveRemote;
using platform::kDriveRemovable;
using platform::kDriveUnknown;
using platform::ListDrives;

// The caption of a drive row: "Floppy" for a removable volume, the volume
// label in title case or "Local Disc" for an unlabelled one, "CD Drive" for a
// CD whose label cannot be read, and "" otherwise. Never fails.
QString DriveCaption(const QString& root);

// The caption rule alone: kind, whether the label could be read, the label.
QString captionFor(int kind, bool labelRead, const QString& label);

}  // namespace listcontrol

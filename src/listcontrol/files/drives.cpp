#include "listcontrol/files/drives.h"

namespace listcontrol {

namespace {

// First letter of each word upper case, the others lower case.
QString titleCase(const QString& text) {
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

}  // namespace

QString captionFor(int kind, bool labelRead, const QString& label) {
    switch (kind) {
        case kDriveRemovable:
            return QStringLiteral("Floppy");
        case kDriveFixed:
        case kDriveRemote:
        case kDriveCdRom:
        case kDriveRamDisk:
            if (labelRead) return label.isEmpty() ? QStringLiteral("Local Disc") : titleCase(label);
            return kind == kDriveCdRom ? QStringLiteral("CD Drive") : QString();
        default:
            return QString();
    }
}

QString DriveCaption(const QString& root) {
    const int kind = getDriveType(root);
    // A removable drive is never asked for its label: the medium is not touched.
    if (kind != kDriveFixed && kind != kDriveRemote && kind != kDriveCdRom &&
        kind != kDriveRamDisk) {
        return captionFor(kind, false, QString());
    }
    const std::optional<QString> label = platform::volumeLabel(root);
    return captionFor(kind, label.has_value(), label.value_or(QString()));
}

}  // namespace listcontrol

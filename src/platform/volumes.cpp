#include "platform/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>

namespace platform {
namespace {

// Where a user finds the volumes worth browsing: the root file system, home
// folders on their own volume, and what the desktop or the administrator
// mounts under /media, /run/media and /mnt. The rest of the mount table
// (/proc, /sys, /dev, /run, snaps, containers' helpers) is the system's own.
bool isUserLocation(const QString& root) {
    static const QStringList kBases = {QStringLiteral("/home"), QStringLiteral("/media"),
                                       QStringLiteral("/run/media"), QStringLiteral("/mnt")};
    if (root == u"/") return true;
    return std::any_of(kBases.begin(), kBases.end(), [&](const QString& base) {
        return root == base || root.startsWith(base + u'/');
    });
}

// Kernel interfaces that can be mounted in those places but hold no files.
bool isPseudoFileSystem(const QString& type) {
    static const QSet<QString> kPseudo = {
        "proc",     "sysfs",   "devpts",  "devtmpfs",    "cgroup",    "cgroup2",
        "autofs",   "debugfs", "tracefs", "mqueue",      "pstore",    "securityfs",
        "configfs", "fusectl", "bpf",     "binfmt_misc", "hugetlbfs", "efivarfs"};
    return kPseudo.contains(type);
}

// Whether the disk under a block device says it is removable: the kernel's
// /sys/block/<disk>/removable, reached from a partition through its parent.
bool isRemovableDevice(const QString& device) {
    if (!device.startsWith(u"/dev/")) return false;
    // /dev/disk/by-*/ and /dev/mapper/ names are links to the kernel's name.
    const QString kernelName = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (kernelName.isEmpty()) return false;
    QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + kernelName).canonicalFilePath();
    if (sys.isEmpty()) return false;
    if (QFile::exists(sys + QStringLiteral("/partition"))) sys = QFileInfo(sys).path();
    QFile flag(sys + QStringLiteral("/removable"));
    if (!flag.open(QIODevice::ReadOnly)) return false;
    return flag.readAll().trimmed() == "1";
}

QString withoutFinalSeparator(const QString& root) {
    QString r = QDir::cleanPath(root);
    return r.isEmpty() ? QStringLiteral("/") : r;
}

}  // namespace

QStringList ListDrives() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!volume.isValid() || !volume.isReady() || !isUserLocation(root)) continue;
        if (root != u"/" && isPseudoFileSystem(QString::fromLatin1(volume.fileSystemType())))
            continue;
        if (!roots.contains(root)) roots << root;  // a volume mounted twice shows once
    }
    // "/" sorts first; the others follow by path, as a user scans them.
    std::sort(roots.begin(), roots.end());
    return roots;
}

int driveKindOf(const QString& fsType, const QString& device, bool removable) {
    // The mapping from the platform's drive types to Linux volumes:
    //   remote  - network file systems, or a device written host:/path or //host/share;
    //   CD-ROM  - ISO 9660 and UDF media, or an optical drive (/dev/sr*);
    //   RAM disk - tmpfs and ramfs, /dev/ram* and /dev/zram*;
    //   removable - any other volume whose disk reports itself removable (USB sticks, cards);
    //   fixed   - any other volume on a block device or of a disk file system;
    //   unknown - everything else.
    static const QSet<QString> kRemote = {"nfs",   "nfs4",      "cifs",  "smb3",
                                          "smbfs", "ncpfs",     "afs",   "9p",
                                          "ceph",  "glusterfs", "davfs", "fuse.sshfs"};
    static const QSet<QString> kOptical = {"iso9660", "udf"};
    static const QSet<QString> kRam = {"tmpfs", "ramfs"};
    static const QSet<QString> kDisk = {"ext2",    "ext3",    "ext4",  "xfs",      "btrfs", "vfat",
                                        "exfat",   "ntfs",    "ntfs3", "fuseblk",  "f2fs",  "zfs",
                                        "overlay", "hfsplus", "jfs",   "reiserfs", "msdos"};
    static const QRegularExpression kOpticalDevice(QStringLiteral("^/dev/(sr\\d+|cdrom)$"));
    static const QRegularExpression kRamDevice(QStringLiteral("^/dev/z?ram\\d+$"));
    if (kRemote.contains(fsType) || device.contains(u":/") || device.startsWith(u"//"))
        return kDriveRemote;
    if (kOptical.contains(fsType) || kOpticalDevice.match(device).hasMatch()) return kDriveCdRom;
    if (kRam.contains(fsType) || kRamDevice.match(device).hasMatch()) return kDriveRamDisk;
    if (removable) return kDriveRemovable;
    if (device.startsWith(u"/dev/") || kDisk.contains(fsType)) return kDriveFixed;
    return kDriveUnknown;
}

int getDriveType(const QString& root) {
    const QString path = withoutFinalSeparator(root);
    const QStorageInfo volume(path);
    if (!volume.isValid() || volume.rootPath() != path) return kDriveNoRootDir;
    const QString device = QString::fromLocal8Bit(volume.device());
    return driveKindOf(QString::fromLatin1(volume.fileSystemType()), device,
                       isRemovableDevice(device));
}

std::optional<QString> volumeLabel(const QString& root) {
    const QStorageInfo volume(withoutFinalSeparator(root));
    if (!volume.isValid() || !volume.isReady()) return std::nullopt;
    return volume.name();
}

}  // namespace platform

#include "platform/pixmapfile.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace platform {

namespace {

constexpr qreal kHighRatio = 2;

QString highRatioName(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? path : path.chopped(suffix.size() + 1);
    return stem + QStringLiteral("@2x") + (suffix.isEmpty() ? QString() : "." + suffix);
}

}  // namespace

QString fileForRatio(const QString& path, qreal ratio) {
    if (ratio <= 1 || path.isEmpty() ||
        QFileInfo(path).completeBaseName().endsWith(QStringLiteral("@2x")))
        return path;
    const QString high = highRatioName(path);
    return QFileInfo::exists(high) ? high : path;
}

QPixmap loadPixmap(const QString& path, qreal ratio) {
    const QString file = fileForRatio(path, ratio);
    QPixmap pixmap(file);
    // Qt reads the ratio from an "@2x" name as well; it is set here so that the picture is right
    // whatever Qt's own rule (QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING turns that rule off).
    if (!pixmap.isNull() && file != path) pixmap.setDevicePixelRatio(kHighRatio);
    return pixmap;
}

QPixmap loadPixmap(const QString& path) {
    return loadPixmap(path, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

}  // namespace platform

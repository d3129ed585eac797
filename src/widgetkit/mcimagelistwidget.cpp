/*
 * Reads and replaces the strip's pictures as a list of files.
 */
#include "widgetkit/mcimagelistwidget.h"

QStringList McImageListWidget::images() const {
    QStringList files;
    for (int i = 0; i < ImageCount(); ++i) files << ListImages(i).source();
    return files;
}

void McImageListWidget::setImages(const QStringList& files) {
    while (ImageCount() > 0) {
        // The base class's setter, because the one in this class would overwrite requestedImage_,
        // which is still needed once the new pictures are in.
        McImageList::setCurrentImage(0);
        RemoveImage(true);
    }
    for (const QString& file : files) AddNewImage(platform::Picture::fromFile(file));
    McImageList::setCurrentImage(requestedImage_);
    emit PropertyChanged(QStringLiteral("Images"));
}

void McImageListWidget::setCurrentImage(int value) {
    requestedImage_ = value;
    McImageList::setCurrentImage(value);
}

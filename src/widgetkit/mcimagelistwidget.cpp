#include "widgetkit/mcimagelistwidget.h"

QStringList McImageListWidget::Images() const {
    QStringList files;
    for (int i = 0; i < ImageCount(); ++i) files << ListImages(i).source();
    return files;
}

void McImageListWidget::setImages(const QStringList& files) {
    const int current = CurrentImage();
    while (ImageCount() > 0) {
        setCurrentImage(0);
        RemoveImage(true);
    }
    for (const QString& file : files) AddNewImage(platform::Picture::fromFile(file));
    setCurrentImage(current);
    emit PropertyChanged(QStringLiteral("Images"));
}

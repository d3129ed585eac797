// McImageListWidget: McImageList with its saved settings as Qt properties, for
// Qt Designer, QUiLoader and the widget gallery.
#pragma once

#include <QStringList>

#include "imagestrip/mcimagelist.h"

// A window design saves the strip as "Images0", "Images1", ..., "ImageCount"
// and "CurrentImage". A form cannot hold a numbered family of properties, so
// "Images" holds the pictures' files in number order (image files or ":/..."
// resources), declared before "CurrentImage" so that a form sets it first.
// "ImageCount" follows from the pictures and is shown, not stored.
//
// Global, as McListBoxWidget is (see there): it is the class name Designer
// writes into .ui files.
class McImageListWidget : public imagestrip::McImageList {
    Q_OBJECT
    Q_PROPERTY(QStringList Images READ images WRITE setImages)
    Q_PROPERTY(int ImageCount READ ImageCount STORED false)
    Q_PROPERTY(int CurrentImage READ CurrentImage WRITE setCurrentImage)
    // Not a setting: whether the strip runs (true, hidden) or is shown in Designer.
    Q_PROPERTY(bool userMode READ userMode STORED false DESIGNABLE false)

public:
    // `userMode` false is how Designer shows it: the pictures side by side.
    explicit McImageListWidget(QWidget* parent = nullptr, bool userMode = true)
        : McImageList(parent, userMode) {}

    // The files of the pictures, as they were given ("" for a picture made in
    // memory or a file that could not be read).
    QStringList images() const;
    // Replaces every picture by those read from `files`; a file that cannot be
    // read gives an empty picture in its place, so the numbers stay as listed.
    // The current picture is then the one last asked for through
    // setCurrentImage, clamped to the new strip.
    void setImages(const QStringList& files);

    // The strip's own setter, remembering the number asked for: code made by
    // uic sets a form's CurrentImage before its Images (which it sets with the
    // translatable texts), when the strip is still empty and would clamp it.
    void setCurrentImage(int value);

private:
    int requestedImage_ = 0;
};

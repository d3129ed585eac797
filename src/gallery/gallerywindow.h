// GalleryWindow: McListBox in each of its modes, its properties edited live,
// and the McImageList strip its icons come from.
#pragma once

#include <QWidget>

class McImageListWidget;
class McListBoxWidget;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace gallery {

class PropertyPanel;

class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    // The list's modes, in the order the mode choice offers them.
    enum Mode { Items, Drives, Folders, Files, FolderTree, FolderTreeWithFiles };

    explicit GalleryWindow(QWidget* parent = nullptr);

    // Shows the list in `mode`; the plain list gets its sample items again.
    void setMode(int mode);
    // The folder the folder and file modes list (the tree modes start at the drives).
    void setPath(const QString& folder);

    // Image strip editing: pick a picture file, or give one.
    void addPictureFromFile();
    void addPicture(const QString& file);
    void removePicture();
    void movePicture();
    void cyclePicture(bool up);

    McListBoxWidget* list = nullptr;
    McImageListWidget* strip = nullptr;
    PropertyPanel* panel = nullptr;
    QComboBox* cboMode = nullptr;
    QLineEdit* txtPath = nullptr;
    QSpinBox* txtMoveTo = nullptr;

private:
    void fillSamples();
    void stripChanged();
};

}  // namespace gallery

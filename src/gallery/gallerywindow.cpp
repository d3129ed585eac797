/*
 * Sets up a window around one list control: the property panel edits that list, the strip supplies
 * its icons, and the controls on top choose its mode and folder. The constructor creates and
 * connects the widgets, then fills them through the same methods that the user's actions reach.
 * Changes to the pictures end in stripChanged(), which fits the strip's size and the index field
 * to the new count. The sample items are put back whenever the plain list is chosen or a new path
 * has emptied it.
 */
#include "gallery/gallerywindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gallery/propertypanel.h"
#include "widgetkit/mcimagelistwidget.h"
#include "widgetkit/mclistboxwidget.h"

namespace gallery {

namespace {

// The plain list's samples: names with an icon number (-1 none) and bold.
struct Sample {
    const char* text;
    // Counts from 0 along the strip: at the start 0 is user.png and 1 is server.png. The number
    // stays with the item, so swapping pictures changes the icon it shows.
    int icon;
    bool bold;
};
const Sample kSamples[] = {
    {"Chat Server", 1, true},
    {"Ada", 0, false},
    {"Babbage", 0, false},
    {"Curie", 0, true},
    {"Dijkstra", 0, false},
    {"Euler", -1, false},
    {"Fermi", 0, false},
    {"Gauss", 0, false},
    {"Hopper", 0, true},
    {"A name too long for its row shows whole in a tooltip under the pointer", 0, false},
    {"Jemison", 0, false},
    {"Knuth", -1, false},
    {"Lovelace", 0, false},
};

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // In a dialog Qt lets Enter press an auto-default button; these never take that role.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

GalleryWindow::GalleryWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("Parlomine Widget Gallery"));
    resize(820, 600);

    list = new McListBoxWidget(this);
    strip = new McImageListWidget(this, false);  // shown as Designer shows it: the cells
    strip->setImages({":/art/user.png", ":/art/server.png"});
    list->setImageList(strip);
    list->setShowIcon(true);
    list->setStrechIcon(true);
    list->setRowHeight(26);
    list->setMinimumSize(300, 300);
    // The panel reads the list's properties while it is built, so the list must exist by now and
    // already has the settings above.
    panel = new PropertyPanel(list, this);

    cboMode = new QComboBox(this);
    cboMode->addItems({tr("Items"), tr("Drives"), tr("Folders"), tr("Files"), tr("Folder tree"),
                       tr("Folder tree with files")});
    txtPath = new QLineEdit(QDir::homePath(), this);
    auto* browse = button(tr("Browse…"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Mode"), this));
    top->addWidget(cboMode);
    top->addWidget(new QLabel(tr("Folder"), this));
    top->addWidget(txtPath, 1);
    top->addWidget(browse);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With horizontal scrolling off, anything narrower than the panel and a vertical scroll bar
    // together would cut the editors off.
    scroll->setMinimumWidth(panel->sizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width() + 4);

    auto* middle = new QHBoxLayout;
    middle->addWidget(list, 1);
    middle->addWidget(scroll);

    auto* stripBox = new QGroupBox(tr("McImageList: the icons of the list's items"), this);
    auto* add = button(tr("Add picture…"), stripBox);
    auto* remove = button(tr("Remove"), stripBox);
    auto* previous = button("◀", stripBox);
    auto* next = button("▶", stripBox);
    txtMoveTo = new QSpinBox(stripBox);
    txtMoveTo->setRange(0, 999);
    auto* move = button(tr("Swap with"), stripBox);
    auto* stripButtons = new QHBoxLayout;
    // The type is spelled out because the braces mix button and spin box pointers, from which no
    // common type is deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{add, remove, previous, next, move, txtMoveTo})
        stripButtons->addWidget(w);
    stripButtons->addStretch(1);
    auto* stripLayout = new QVBoxLayout(stripBox);
    stripLayout->addWidget(strip, 0, Qt::AlignLeft);
    stripLayout->addLayout(stripButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(stripBox);

    // Connected after the modes were added: the first item added to a combo box becomes current
    // and signals it, which would have called setMode() on a half-built window.
    connect(cboMode, &QComboBox::currentIndexChanged, this, &GalleryWindow::setMode);
    // Acts when editing ends and not on each keystroke, so a half-typed folder is not listed.
    connect(txtPath, &QLineEdit::editingFinished, this, [this] { setPath(txtPath->text()); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, tr("Folder"), txtPath->text());
        // Cancelling the dialog gives an empty string, and the folder stays as it is.
        if (!folder.isEmpty()) setPath(folder);
    });
    connect(add, &QPushButton::clicked, this, &GalleryWindow::addPictureFromFile);
    connect(remove, &QPushButton::clicked, this, &GalleryWindow::removePicture);
    connect(previous, &QPushButton::clicked, this, [this] { cyclePicture(false); });
    connect(next, &QPushButton::clicked, this, [this] { cyclePicture(true); });
    connect(move, &QPushButton::clicked, this, &GalleryWindow::movePicture);

    setPath(txtPath->text());
    fillSamples();
    stripChanged();
}

void GalleryWindow::setMode(int mode) {
    // A mode set from code only moves the box, whose signal calls this method again with both
    // equal, so the list is set once. If the box already shows the mode, as with Items at the
    // start, no signal would come and the work is done directly.
    if (cboMode->currentIndex() != mode) return cboMode->setCurrentIndex(mode);  // comes back here
    list->setMode(mode);
    if (mode == Items) fillSamples();
    list->setFocus();
}

void GalleryWindow::setPath(const QString& folder) {
    // setText() does not emit editingFinished, so this does not call itself again.
    txtPath->setText(folder);
    // The field keeps the folder as given, while the list gets it tidied: "/home/a/../b/" becomes
    // "/home/b".
    list->setPath(QDir::cleanPath(folder));
    if (list->Mode() == Items) fillSamples();  // the path setter empties a plain list
}

void GalleryWindow::fillSamples() {
    // Keeps the samples out of the drive, folder and file modes, whoever calls.
    if (list->Mode() != Items) return;
    // The list may still hold the samples from an earlier call, which would otherwise appear
    // twice.
    list->Clear();
    for (const Sample& s : kSamples) {
        // Icon numbers past the strip's end draw no icon, as a missing picture does.
        list->AddItem(QString::fromUtf8(s.text), -1, s.icon, s.bold);
    }
    list->Refresh();
    list->setListIndex(1);
}

void GalleryWindow::addPictureFromFile() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Picture"), QString(), tr("Pictures (*.png *.bmp *.jpg *.ico *.svg)"));
    if (!file.isEmpty()) addPicture(file);
}

void GalleryWindow::addPicture(const QString& file) {
    strip->AddNewImage(platform::Picture::fromFile(file));
    stripChanged();
}

void GalleryWindow::removePicture() {
    if (strip->ImageCount() == 0) return;
    strip->RemoveImage(true);
    stripChanged();
}

void GalleryWindow::movePicture() {
    if (strip->ImageCount() == 0) return;
    // stripChanged() caps the field at the last picture's index, so the value is in range as long
    // as each change in the number of pictures goes through it.
    strip->MoveImageTo(txtMoveTo->value());
    stripChanged();
}

void GalleryWindow::cyclePicture(bool up) {
    if (strip->ImageCount() == 0) return;
    strip->CyclePic(up);
    stripChanged();
}

// Two pictures give a highest index of 1 and a width of 2 * 56 + 1 = 113. An empty strip keeps
// index 0 and the width of one cell, 57. Lowering the maximum also pulls down a larger number
// already in the field.
void GalleryWindow::stripChanged() {
    txtMoveTo->setMaximum(qMax(0, strip->ImageCount() - 1));
    // The strip stretches every picture into its cell: cells of about an
    // icon's size keep the pictures' shape.
    strip->setFixedSize(qMax(1, strip->ImageCount()) * 56 + 1, 64);
    list->Redraw();  // the icons by number may be other pictures now
}

}  // namespace gallery

// Every field of McListBox in one place, with the defaults of a newly placed control.
#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include "listcontrol/paint/colours.h"
#include "platform/picture.h"

namespace listcontrol {

// What the list shows. The property and the saved key carry the plain number,
// and any number outside these lists nothing, so ListState keeps the number
// as it was set or read and the code compares through mode().
enum class ListMode : int {
    Plain = 0,          // the host's own items
    Drives = 1,         // the drive roots
    Folders = 2,        // the folders directly inside Path
    Files = 3,          // the files directly inside Path that match Filter
    Tree = 4,           // a tree of drives and folders
    TreeWithFiles = 5,  // the same tree with the files that match Filter
};

// The settings and working fields of one list control. The initialisers are the
// defaults of a control newly placed on a window; loading saved settings
// overwrites them, and saving compares against a default-constructed copy.
struct ListState {
    // Properties, in the order the control saves them.
    platform::Picture Picture;
    QFont Font;  // the container's font, set by the control at creation
    OleColor BackColor = 0xFFFFFF;
    OleColor ForeColor = 0x80000012;  // system button text
    OleColor SelColor = 0xFF8C1A;     // R,G,B 26,140,255
    OleColor SelForeColor = 0xFFFFFF;
    bool StrechIcon = false;
    int Appearance = 1;     // 3D
    int BorderStyle = 512;  // sunken client edge
    bool FullRowSelect = false;
    int SortOrder = 0;  // 0 unsorted, -1 ascending, 1 descending
    bool IconFocus = true;
    int TextAlignment = 0;
    int RowHeight = 22;
    bool GridLines = false;
    OleColor GridColor = 0x8000000F;  // system button face
    int BackGradient = 0;
    int SelGradient = 0;
    OleColor BackGradientCol = 0xC0C0C0;
    OleColor SelGradientCol = 0xFFFFFF;
    bool MultiSelect = false;
    bool FocusRectangle = false;
    bool ShowIcon = false;
    int SelectionStyle = 1;
    bool FlatScrollBar = false;
    bool AutoHideScrollBars = false;
    int Mode = 0;  // a ListMode, or any other number (an empty list)
    QString Path;
    int IconExtractSize = 0;
    QString Filter = QStringLiteral("*.*");
    bool AutoRefresh = true;
    bool ShowSystemFiles = false;
    bool ShowHiddenFiles = false;

    // Working fields.
    int ListIndex = 0;     // stored current item; reported as -1 while the list is empty
    int VisibleRows = 1;   // whole rows that fit, set by every Refresh
    int RefreshTicks = 0;  // timer ticks since an AddItem last put the deferred refresh off
    bool HasFocus = false;
    int IconColumnWidth = 0;
    int RowOriginX = 0;
    int ContentRight = 0;
    int SelAnchor = 0;            // anchor of a Shift range; moved by every other press
    int LastMoveIndex = 0;        // ListIndex as the last handled mouse move left it
    bool PointerInsideY = false;  // the last move lay between 0 and the inner height
    bool MouseInside = false;
    int TipRow = -100;         // visible row the tooltip shows; -100 hidden
    QList<int> SelectedItems;  // public indexes, in the order they were added

    ListMode mode() const { return ListMode(Mode); }
    bool plainList() const { return mode() == ListMode::Plain; }
    bool treeMode() const { return mode() == ListMode::Tree || mode() == ListMode::TreeWithFiles; }
};

}  // namespace listcontrol

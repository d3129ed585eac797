// Every field of McListBox in one place, with the defaults of a newly placed control.
#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include "listcontrol/paint/colours.h"
#include "platform/picture.h"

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
    int Mode = 0;  // 0 plain list; 1 to 5 the file modes
    QString Path;
    int IconExtractSize = 0;
    QString Filter = QStringLiteral("*.*");
    bool AutoRefresh = true;
    bool ShowSystemFiles = false;
    bool ShowHiddenFiles = false;

    // Working fields.
    int ListIndex = 0;     // stored current item; reported as -1 while the list is empty
    int VisibleRows = 1;   // whole rows that fit, set by every Refresh
    int RefreshTicks = 0;  // timer ticks since the last AddItem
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
};

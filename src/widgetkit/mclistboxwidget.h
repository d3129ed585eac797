// McListBoxWidget: McListBox with its saved settings as Qt properties, for
// Qt Designer, QUiLoader and the widget gallery.
#pragma once

#include <QPixmap>

#include "listcontrol/items/mclistbox.h"

// Every property bears the name of its saved-settings key and starts at that
// key's default (the control's InitProperties), so a form holds exactly what
// a window design would. Colours are 32-bit OLE colours as the control keeps
// them (0x00BBGGRR, or 0x800000nn for a system colour), which a QColor could
// not hold. Each setter is the control's own, with its repaint or refill.
class McListBoxWidget : public McListBox {
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ picturePixmap WRITE setPicturePixmap)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(uint SelColor READ SelColor WRITE setSelColor)
    Q_PROPERTY(uint SelForeColor READ SelForeColor WRITE setSelForeColor)
    Q_PROPERTY(bool StrechIcon READ StrechIcon WRITE setStrechIcon)
    Q_PROPERTY(int Appearance READ Appearance WRITE setAppearanceChecked)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool FullRowSelect READ FullRowSelect WRITE setFullRowSelect)
    Q_PROPERTY(int SortOrder READ SortOrder WRITE setSortOrder)
    Q_PROPERTY(bool IconFocus READ IconFocus WRITE setIconFocus)
    Q_PROPERTY(int TextAlignment READ TextAlignment WRITE setTextAlignment)
    Q_PROPERTY(int RowHeight READ RowHeight WRITE setRowHeight)
    Q_PROPERTY(bool GridLines READ GridLines WRITE setGridLines)
    Q_PROPERTY(uint GridColor READ GridColor WRITE setGridColor)
    Q_PROPERTY(int BackGradient READ BackGradient WRITE setBackGradient)
    Q_PROPERTY(int SelGradient READ SelGradient WRITE setSelGradient)
    Q_PROPERTY(uint BackGradientCol READ BackGradientCol WRITE setBackGradientCol)
    Q_PROPERTY(uint SelGradientCol READ SelGradientCol WRITE setSelGradientCol)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE setMultiSelect)
    Q_PROPERTY(bool FocusRectangle READ FocusRectangle WRITE setFocusRectangle)
    Q_PROPERTY(bool ShowIcon READ ShowIcon WRITE setShowIcon)
    Q_PROPERTY(int SelectionStyle READ SelectionStyle WRITE setSelectionStyle)
    Q_PROPERTY(bool FlatScrollBar READ FlatScrollBar WRITE setFlatScrollBar)
    Q_PROPERTY(bool AutoHideScrollBars READ AutoHideScrollBars WRITE setAutoHideScrollBars)
    Q_PROPERTY(int Mode READ Mode WRITE setMode)
    Q_PROPERTY(QString Path READ Path WRITE setPath)
    Q_PROPERTY(int IconExtractSize READ IconExtractSize WRITE setIconExtractSize)
    Q_PROPERTY(QString Filter READ Filter WRITE setFilter)
    Q_PROPERTY(bool AutoRefresh READ AutoRefresh WRITE setAutoRefresh)
    Q_PROPERTY(bool ShowSystemFiles READ ShowSystemFiles WRITE setShowSystemFiles)
    Q_PROPERTY(bool ShowHiddenFiles READ ShowHiddenFiles WRITE setShowHiddenFiles)
    // Not a setting: whether the control runs (true) or is shown in Designer.
    Q_PROPERTY(bool userMode READ userMode STORED false DESIGNABLE false)

public:
    // The saved-settings keys, in the order a window design saves them: the
    // names of the properties above but the last.
    static const QStringList& savedProperties();

    // `userMode` false is how Designer shows it: an empty list paints a sample row.
    explicit McListBoxWidget(QWidget* parent = nullptr, bool userMode = true)
        : McListBox(parent, userMode) {}

    // The background picture as a pixmap (a null pixmap for none).
    QPixmap picturePixmap() const { return Picture().toPixmap(); }
    void setPicturePixmap(const QPixmap& pixmap);
    // A property write must not throw: a value outside 16 bits is ignored.
    void setAppearanceChecked(int value);
};

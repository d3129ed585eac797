// McListBoxWidget: McListBox with its saved settings as Qt properties, for
// Qt Designer, QUiLoader and the widget gallery.
#pragma once

#include <QColor>
#include <QPixmap>

#include "listcontrol/items/mclistbox.h"

// Every property bears the name of its saved-settings key and starts at that
// key's default (the control's InitProperties), so a form holds exactly what
// a window design would. Colours are 32-bit OLE colours as the control keeps
// them (0x00BBGGRR, or 0x800000nn for a system colour), which a QColor could
// not hold. Each setter is the control's own, with its repaint or refill.
//
// So that Designer can show and edit colours as colours, each colour key
// has a QColor beside it, named with "Rgb" added (SelColorRgb beside
// SelColor), declared just before it. It reads the colour as drawn (a system
// colour translated) and writes the key with the colour picked. It is not
// stored: forms and window designs keep the 32-bit key, and a system colour
// stays one until a colour is picked for it. (The Designer plugin marks the
// key as changed when its colour is edited, so that the form saves it.)
//
// The kit's widget classes stay in the global namespace, unlike the rest of
// widgetkit/: Designer writes a widget's class name into every .ui file
// (<widget class="McListBoxWidget">), code made by uic names it unqualified,
// and the plugin's factory must return a widget whose metaObject class name
// is that same name. Existing forms keep loading as they are.
class McListBoxWidget : public listcontrol::McListBox {
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ picturePixmap WRITE setPicturePixmap)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(QColor BackColorRgb READ backColorRgb WRITE setBackColorRgb STORED false)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColorRgb READ foreColorRgb WRITE setForeColorRgb STORED false)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QColor SelColorRgb READ selColorRgb WRITE setSelColorRgb STORED false)
    Q_PROPERTY(uint SelColor READ SelColor WRITE setSelColor)
    Q_PROPERTY(QColor SelForeColorRgb READ selForeColorRgb WRITE setSelForeColorRgb STORED false)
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
    Q_PROPERTY(QColor GridColorRgb READ gridColorRgb WRITE setGridColorRgb STORED false)
    Q_PROPERTY(uint GridColor READ GridColor WRITE setGridColor)
    Q_PROPERTY(int BackGradient READ BackGradient WRITE setBackGradient)
    Q_PROPERTY(int SelGradient READ SelGradient WRITE setSelGradient)
    Q_PROPERTY(
        QColor BackGradientColRgb READ backGradientColRgb WRITE setBackGradientColRgb STORED false)
    Q_PROPERTY(uint BackGradientCol READ BackGradientCol WRITE setBackGradientCol)
    Q_PROPERTY(
        QColor SelGradientColRgb READ selGradientColRgb WRITE setSelGradientColRgb STORED false)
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

    // The background picture as a pixmap (a null pixmap for none). The
    // overload is what code generated by uic from a form calls.
    QPixmap picturePixmap() const { return Picture().toPixmap(); }
    void setPicturePixmap(const QPixmap& pixmap);
    using listcontrol::McListBox::setPicture;
    void setPicture(const QPixmap& pixmap) { setPicturePixmap(pixmap); }
    // A property write must not throw: a value outside 16 bits is ignored.
    void setAppearanceChecked(int value);

    // The colour keys as colours.
    QColor backColorRgb() const { return asColour(BackColor()); }
    void setBackColorRgb(const QColor& c) { setBackColor(fromColour(c)); }
    QColor foreColorRgb() const { return asColour(ForeColor()); }
    void setForeColorRgb(const QColor& c) { setForeColor(fromColour(c)); }
    QColor selColorRgb() const { return asColour(SelColor()); }
    void setSelColorRgb(const QColor& c) { setSelColor(fromColour(c)); }
    QColor selForeColorRgb() const { return asColour(SelForeColor()); }
    void setSelForeColorRgb(const QColor& c) { setSelForeColor(fromColour(c)); }
    QColor gridColorRgb() const { return asColour(GridColor()); }
    void setGridColorRgb(const QColor& c) { setGridColor(fromColour(c)); }
    QColor backGradientColRgb() const { return asColour(BackGradientCol()); }
    void setBackGradientColRgb(const QColor& c) { setBackGradientCol(fromColour(c)); }
    QColor selGradientColRgb() const { return asColour(SelGradientCol()); }
    void setSelGradientColRgb(const QColor& c) { setSelGradientCol(fromColour(c)); }

private:
    // A colour key as drawn (system colours translated; one that names no
    // colour draws white), and a picked colour as a key (0x00BBGGRR).
    static QColor asColour(listcontrol::OleColor colour);
    static listcontrol::OleColor fromColour(const QColor& colour);
};

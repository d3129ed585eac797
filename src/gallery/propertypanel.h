// PropertyPanel: editors for the main properties of a list control, applied live.
#pragma once

#include <QWidget>

class McListBoxWidget;

namespace gallery {

// One editor per property, each named after the property it edits (so a
// caller or a test finds it with findChild): colours as "#RRGGBB" text with a
// picker button, gradient styles and orders as choices, flags as check boxes,
// RowHeight as a number, Filter as text. An edit goes to the control's
// setter at once; the editors follow the control when its properties change
// some other way (a font that raises RowHeight, a form that was loaded).
class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(McListBoxWidget* list, QWidget* parent = nullptr);

    // Reads every property back into its editor.
    void sync();

    // "#RRGGBB" for a colour as the control keeps it; system colours are
    // shown as the colour they stand for now.
    static QString colourText(uint oleColour);
    // The OLE colour of "#RRGGBB" (or any colour name Qt knows); `ok` says
    // whether the text named a colour.
    static uint oleColour(const QString& text, bool* ok);

private:
    void addColour(const char* name, const QString& label);
    void addChoice(const char* name, const QString& label, const QStringList& texts,
                   const QList<int>& values);
    void addFlag(const char* name, const QString& label);
    void addNumber(const char* name, const QString& label, int minimum, int maximum);
    void addText(const char* name, const QString& label);
    void apply(const char* name, const QVariant& value);

    McListBoxWidget* list_;
    bool syncing_ = false;
};

}  // namespace gallery

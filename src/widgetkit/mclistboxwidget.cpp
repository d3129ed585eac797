/*
 * Converts between the types a form's properties use and the control's own pictures and OLE
 * colours, and lists the names of the stored properties.
 */
#include "widgetkit/mclistboxwidget.h"

#include <QMetaProperty>

#include "listcontrol/paint/colours.h"
#include "platform/surface.h"

const QStringList& McListBoxWidget::savedProperties() {
    static const QStringList names = [] {
        QStringList list;
        const QMetaObject& meta = staticMetaObject;
        // Starting at propertyOffset leaves out what the base classes declare, and isStored then
        // drops the Rgb twins and userMode.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            if (meta.property(i).isStored()) list << QString::fromLatin1(meta.property(i).name());
        }
        return list;
    }();
    return names;
}

void McListBoxWidget::setPicturePixmap(const QPixmap& pixmap) {
    setPicture(pixmap.isNull() ? platform::Picture() : platform::Picture::fromPixmap(pixmap));
}

void McListBoxWidget::setAppearanceChecked(int value) {
    if (value < -32768 || value > 32767) return;
    setAppearance(value);
}

QColor McListBoxWidget::asColour(listcontrol::OleColor colour) {
    const std::int32_t rgb = listcontrol::TranslateColor(colour);
    return rgb < 0 ? QColor(Qt::white) : platform::toQColor(platform::ColorRef(rgb));
}

listcontrol::OleColor McListBoxWidget::fromColour(const QColor& colour) {
    using listcontrol::OleColor;
    // An invalid QColor holds no colour to convert, so the key becomes 0, which is black.
    return colour.isValid() ? OleColor(platform::fromQColor(colour)) : OleColor(0);
}

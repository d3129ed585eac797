/*
 * Listens to Designer's property editor and, when a property ending in "Rgb" is edited, marks the
 * stored property behind it as changed in the object's property sheet.
 */
#include "designer/colouredits.h"

#include <QMetaProperty>
#include <QPointer>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QExtensionManager>

namespace designer {

namespace {

// The stored key a colour property edits: its name without "Rgb".
QString keyOf(const QObject& object, const QString& name) {
    if (!name.endsWith(QLatin1String("Rgb"))) return {};
    // "BackColorRgb" gives "BackColor". The result counts only if the object has a stored property
    // of that name; otherwise the empty string tells the caller to ignore the edit.
    const QString key = name.chopped(3);
    const int index = object.metaObject()->indexOfProperty(key.toLatin1().constData());
    return index >= 0 && object.metaObject()->property(index).isStored() ? key : QString();
}

}  // namespace

void watchColourEdits(QDesignerFormEditorInterface* core) {
    QDesignerPropertyEditorInterface* editor = core->propertyEditor();
    // The pointer clears itself when the editor is destroyed, so a later editor is watched in
    // turn, while repeated calls for the same one do not connect twice.
    static QPointer<QDesignerPropertyEditorInterface> watched;
    if (!editor || watched == editor) return;
    watched = editor;
    QObject::connect(editor, &QDesignerPropertyEditorInterface::propertyChanged, editor,
                     [core, editor](const QString& name, const QVariant&) {
                         QObject* object = editor->object();
                         if (!object) return;
                         const QString key = keyOf(*object, name);
                         if (key.isEmpty()) return;
                         auto* sheet = qt_extension<QDesignerPropertySheetExtension*>(
                             core->extensionManager(), object);
                         if (!sheet) return;
                         const int index = sheet->indexOf(key);
                         // Only the changed mark is set; the value is left alone.
                         if (index >= 0) sheet->setChanged(index, true);
                     });
}

}  // namespace designer

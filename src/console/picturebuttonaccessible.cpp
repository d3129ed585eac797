// PictureButton as a push button for assistive technology.
#include "console/picturebuttonaccessible.h"

#include <QAccessibleWidget>

#include "console/picturebutton.h"

namespace console {

namespace {

class PictureButtonAccessible : public QAccessibleWidget {
public:
    explicit PictureButtonAccessible(PictureButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override {
        // Emits the signal directly, with no mouse events, so the pressed picture is not shown;
        // other action names do nothing.
        if (actionName == pressAction()) emit static_cast<PictureButton*>(widget())->clicked();
    }
};

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    // Qt passes the meta-object's class name, namespace included; the match makes the cast below
    // valid, and null leaves other objects to other factories.
    if (className != QLatin1String("console::PictureButton") || !object || !object->isWidgetType())
        return nullptr;
    return new PictureButtonAccessible(static_cast<PictureButton*>(object));
}

}  // namespace

void installPictureButtonAccessibility() {
    // The static's initialiser runs at the first button only, so later constructors add no second
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace console

// Qt's accessibility switched on, as a screen reader's bridge switches it on:
// only then does Qt hand accessibility events to an update handler. The
// offscreen platform has no bridge, so the test sets the platform's flag
// itself, as Qt's own accessibility tests do.
#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace listcontrol {

namespace listtest {

inline bool setAccessibilityActive(bool active) {
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform) return false;
    platform->setActive(active);
    return true;
}

}  // namespace listtest

}  // namespace listcontrol

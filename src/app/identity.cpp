#include "app/identity.h"

#include <QGuiApplication>
#include <QIcon>

namespace app {

void setDesktopIdentity(const QString& desktopFileName) {
    QGuiApplication::setDesktopFileName(desktopFileName);
    // The installed theme's icon where there is one, else the copy compiled
    // into the program (resources/icons, the same pictures).
    QIcon own;
    for (const int size : {48, 128, 256})
        own.addFile(QStringLiteral(":/icons/%1x%1/apps/parlomine.png").arg(size));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("parlomine"), own));
}

}  // namespace app

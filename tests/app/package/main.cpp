// A form from Designer with both controls, filled in code: prints the list's
// items and its row height, as the form set it.
#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "ui_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    Ui::UsersForm form;
    form.setupUi(&window);
    QPixmap icon(16, 16);
    icon.fill(Qt::darkGreen);
    form.imgIcons->AddNewImage(platform::Picture::fromPixmap(icon));
    form.lstUsers->setImageList(form.imgIcons);
    form.lstUsers->setShowIcon(true);
    form.lstUsers->AddItem("Ann", -1, 0);
    form.lstUsers->AddItem("Bob");
    form.lstUsers->Refresh();
    std::printf("%d items, first %s, rows of %d\n", form.lstUsers->ListCount(),
                qPrintable(form.lstUsers->List(0)), form.lstUsers->RowHeight());
    return 0;
}

// The same form compiled by uic into this program: the generated code sets
// every property through the controls' own setters.
#include <gtest/gtest.h>

#include <QWidget>

#include "support/qtprinters.h"
#include "ui_controls.h"

namespace designer {

TEST(DesignerForm, UicCompiledFormSetsTheControlsProperties) {
    QWidget window;
    Ui::ControlsForm form;
    form.setupUi(&window);
    EXPECT_EQ(form.lstUsers->Picture().size(), QPixmap(":/art/listback.png").size());
    EXPECT_EQ(form.lstUsers->Font().family(), "Verdana");
    EXPECT_EQ(form.lstUsers->SelColor(), 33023u);
    EXPECT_EQ(form.lstUsers->RowHeight(), 30);
    EXPECT_EQ(form.lstUsers->SortOrder(), -1);
    EXPECT_TRUE(form.lstUsers->FlatScrollBar());
    EXPECT_EQ(form.lstUsers->Filter(), "*.txt");
    EXPECT_EQ(form.McImageList1->ImageCount(), 2);
    EXPECT_EQ(form.McImageList1->CurrentImage(), 1);
}

}  // namespace designer

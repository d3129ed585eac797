/*
 * Offers an editor for each of a set of the list control's properties and keeps both sides in step
 * through Qt's property system. The add functions give each editor the property's name as its
 * object name; an edit goes through apply() to the list, and sync() finds the editors by that name
 * and reads the list's values back into them. While sync() writes, syncing_ keeps the editors' own
 * change signals from returning to the list as edits. Colours travel as OLE numbers and are shown
 * as text.
 */
#include "gallery/propertypanel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "listcontrol/paint/colours.h"
#include "widgetkit/mclistboxwidget.h"

namespace gallery {

namespace {

// Translated where they are shown (addChoice).
const QStringList kGradientNames = {QT_TRANSLATE_NOOP("PropertyPanel", "None"),
                                    QT_TRANSLATE_NOOP("PropertyPanel", "Horizontal"),
                                    QT_TRANSLATE_NOOP("PropertyPanel", "Horizontal, mirrored"),
                                    QT_TRANSLATE_NOOP("PropertyPanel", "Vertical"),
                                    QT_TRANSLATE_NOOP("PropertyPanel", "Vertical, mirrored"),
                                    QT_TRANSLATE_NOOP("PropertyPanel", "Diagonal down"),
                                    QT_TRANSLATE_NOOP("PropertyPanel", "Diagonal up")};
// Paired with kGradientNames by position in addChoice(), so both lists must have the same length
// and order.
const QList<int> kGradientValues = {0, 1, 2, 3, 4, 5, 6};

// Red is in the lowest byte: 0x0000FF gives QColor(255, 0, 0). A negative result of TranslateColor
// becomes an invalid colour, which colourText() shows as an empty field.
QColor fromOle(uint ole) {
    const std::int32_t rgb = listcontrol::TranslateColor(ole);
    if (rgb < 0) return QColor();
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The reverse packing, without alpha: #123456 has red 0x12, green 0x34 and blue 0x56 and becomes
// 0x563412.
uint toOle(const QColor& colour) {
    return uint(colour.red()) | uint(colour.green()) << 8 | uint(colour.blue()) << 16;
}

}  // namespace

PropertyPanel::PropertyPanel(McListBoxWidget* list, QWidget* parent)
    : QWidget(parent), list_(list) {
    // Has to exist before the first add function runs, since each fetches it through layout() and
    // casts it to QFormLayout.
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    addColour("ForeColor", tr("Text"));
    addColour("BackColor", tr("Background"));
    addColour("SelColor", tr("Selection"));
    addColour("SelForeColor", tr("Selected text"));
    addChoice("BackGradient", tr("Background gradient"), kGradientNames, kGradientValues);
    addColour("BackGradientCol", tr("Background gradient to"));
    addChoice("SelGradient", tr("Selection gradient"), kGradientNames, kGradientValues);
    addColour("SelGradientCol", tr("Selection gradient to"));
    addFlag("GridLines", tr("Grid lines"));
    addColour("GridColor", tr("Grid colour"));
    addNumber("RowHeight", tr("Row height"), 1, 200);
    // The numbers are the property's values and not positions: "Ascending", the second entry,
    // sends -1.
    addChoice("SortOrder", tr("Order"),
              {QT_TR_NOOP("As added"), QT_TR_NOOP("Ascending"), QT_TR_NOOP("Descending")},
              {0, -1, 1});
    addChoice("TextAlignment", tr("Alignment"),
              {QT_TR_NOOP("Left"), QT_TR_NOOP("Right"), QT_TR_NOOP("Centre")}, {0, 1, 2});
    addFlag("ShowIcon", tr("Icons"));
    addFlag("StrechIcon", tr("Stretch icons"));
    addFlag("FullRowSelect", tr("Full row selection"));
    addFlag("FocusRectangle", tr("Focus rectangle"));
    addFlag("MultiSelect", tr("Multiple selection"));
    addFlag("FlatScrollBar", tr("Flat scroll bars"));
    addFlag("AutoHideScrollBars", tr("Hide unneeded scroll bars"));
    addText("Filter", tr("File filter"));
    addFlag("ShowHiddenFiles", tr("Hidden files"));
    // One changed property refreshes all editors, whether the change came from this panel or from
    // other code.
    connect(list_, &McListBoxWidget::PropertyChanged, this, [this] { sync(); });
    // Values the list was given before the connection above have sent nothing to this panel, so
    // they are read once here.
    sync();
}

QString PropertyPanel::colourText(uint ole) {
    const QColor colour = fromOle(ole);
    return colour.isValid() ? colour.name() : QString();
}

uint PropertyPanel::oleColour(const QString& text, bool* ok) {
    // Takes colour names as well as "#rrggbb". The 0 returned on failure is also the number of
    // black, so callers must look at ok and not at the result.
    const QColor colour = QColor::fromString(text.trimmed());
    *ok = colour.isValid();
    return *ok ? toOle(colour) : 0;
}

void PropertyPanel::apply(const char* name, const QVariant& value) {
    // Setting an editor from code emits the same signal as a user's edit. Without this check
    // sync() would write values back, including the empty one of a combo box that has no matching
    // choice.
    if (syncing_) return;
    list_->setProperty(name, value);
}

// The lambdas keep the pointer `name` and not a copy of the text, here and in the other add
// functions, so it must outlive the panel; the constructor passes string literals.
void PropertyPanel::addColour(const char* name, const QString& label) {
    auto* row = new QWidget(this);
    auto* edit = new QLineEdit(row);
    edit->setObjectName(name);
    auto* pick = new QPushButton(QStringLiteral("…"), row);
    pick->setFixedWidth(28);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(edit);
    line->addWidget(pick);
    connect(edit, &QLineEdit::editingFinished, this, [this, name, edit] {
        // Leaving the field unchanged must not turn a system colour into
        // the plain colour it stands for today.
        const uint current = list_->property(name).toUInt();
        if (edit->text() == colourText(current)) return;
        bool ok = false;
        const uint ole = oleColour(edit->text(), &ok);
        if (ok) {
            apply(name, ole);
        } else {
            edit->setText(colourText(current));  // back to what holds
        }
    });
    connect(pick, &QPushButton::clicked, this, [this, name, edit] {
        const QColor chosen =
            QColorDialog::getColor(fromOle(list_->property(name).toUInt()), this, edit->text());
        // Cancelling the dialog gives an invalid colour, and the property stays untouched.
        if (chosen.isValid()) apply(name, toOle(chosen));
    });
    static_cast<QFormLayout*>(layout())->addRow(label, row);
}

void PropertyPanel::addChoice(const char* name, const QString& label, const QStringList& texts,
                              const QList<int>& values) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    for (int i = 0; i < texts.size(); ++i)
        box->addItem(tr(texts[i].toUtf8().constData()), values[i]);
    // Connected after the entries are in: the first one added becomes current, and its signal
    // would overwrite the list's own value.
    connect(box, &QComboBox::currentIndexChanged, this,
            [this, name, box] { apply(name, box->currentData()); });
    static_cast<QFormLayout*>(layout())->addRow(label, box);
}

void PropertyPanel::addFlag(const char* name, const QString& label) {
    auto* box = new QCheckBox(label, this);
    box->setObjectName(name);
    connect(box, &QCheckBox::toggled, this, [this, name](bool on) { apply(name, on); });
    // The text belongs to the check box itself, so the form's label column stays empty.
    static_cast<QFormLayout*>(layout())->addRow(QString(), box);
}

void PropertyPanel::addNumber(const char* name, const QString& label, int minimum, int maximum) {
    auto* box = new QSpinBox(this);
    box->setObjectName(name);
    // Must precede the connection: a spin box starts at 0, so a range of 1 to 200 moves it to 1
    // and signals that, which would set the list's row height to 1.
    box->setRange(minimum, maximum);
    connect(box, &QSpinBox::valueChanged, this, [this, name](int value) { apply(name, value); });
    static_cast<QFormLayout*>(layout())->addRow(label, box);
}

void PropertyPanel::addText(const char* name, const QString& label) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    // Applied when editing ends, so the list does not work with a half-typed filter.
    connect(edit, &QLineEdit::editingFinished, this,
            [this, name, edit] { apply(name, edit->text()); });
    static_cast<QFormLayout*>(layout())->addRow(label, edit);
}

void PropertyPanel::sync() {
    syncing_ = true;
    // The search goes down through all levels, which it must, as the colour fields sit inside row
    // widgets of their own.
    for (QWidget* editor : findChildren<QWidget*>()) {
        const QByteArray name = editor->objectName().toLatin1();
        if (name.isEmpty()) continue;
        const QVariant value = list_->property(name.constData());
        // Qt names some inner widgets itself, such as the line edit inside a spin box. The list
        // has no property of that name, so they are passed over here.
        if (!value.isValid()) continue;
        if (auto* check = qobject_cast<QCheckBox*>(editor)) {
            check->setChecked(value.toBool());
        } else if (auto* choice = qobject_cast<QComboBox*>(editor)) {
            // A value that is not among the choices gives index -1, and the box shows none
            // selected.
            choice->setCurrentIndex(choice->findData(value.toInt()));
        } else if (auto* number = qobject_cast<QSpinBox*>(editor)) {
            // A value outside the editor's range is shown clamped, 250 as 200 for a maximum of
            // 200; syncing_ keeps the clamped number from reaching the list.
            number->setValue(value.toInt());
        } else if (auto* text = qobject_cast<QLineEdit*>(editor)) {
            // Any unsigned property shown in a line edit is taken for a colour, so a plain
            // unsigned number would need another kind of editor.
            text->setText(value.typeId() == QMetaType::UInt ? colourText(value.toUInt())
                                                            : value.toString());
        }
    }
    // The loop must not return early: with the flag left set, apply() would ignore every later
    // edit.
    syncing_ = false;
}

}  // namespace gallery

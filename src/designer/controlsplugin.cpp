/*
 * Describes two controls to Qt Designer, each as a ControlEntry with its texts, its starting XML
 * and a factory. ControlsPlugin builds the entries once, in its constructor, and hands out that
 * same list. initialize stores Designer's core, and createWidget then uses it to watch colour
 * edits and to choose between a design-time and a run-time widget.
 */
#include "designer/controlsplugin.h"

#include <QIcon>

#include "designer/colouredits.h"
#include "widgetkit/mcimagelistwidget.h"
#include "widgetkit/mclistboxwidget.h"

namespace designer {

ControlEntry::ControlEntry(const QString& className, const QString& header, const QString& toolTip,
                           const QString& iconFile, const QString& domXml, Factory factory,
                           QObject* parent)
    : QObject(parent),
      className_(className),
      header_(header),
      toolTip_(toolTip),
      iconFile_(iconFile),
      domXml_(domXml),
      factory_(std::move(factory)) {}

void ControlEntry::initialize(QDesignerFormEditorInterface* core) {
    core_ = core;
    // A null core counts as not designing, so createWidget goes on making run-time controls.
    designing_ = core != nullptr;
}

QWidget* ControlEntry::createWidget(QWidget* parent) {
    // Designer has its property editor by the time it places a control.
    if (core_) watchColourEdits(core_);
    // The factory's flag is userMode, the reverse of designing: without initialize it is true.
    return factory_(parent, !designing_);
}

QIcon ControlEntry::icon() const {
    return QIcon(iconFile_);
}

ControlsPlugin::ControlsPlugin(QObject* parent) : QObject(parent) {
    // The sizes a newly placed control gets: a list of a few rows, a strip of
    // a few cells.
    entries_ << new ControlEntry(
        "McListBoxWidget", "widgetkit/mclistboxwidget.h",
        "McListBox: an owner-drawn list with icons, colours, gradients and file modes",
        ":/art/user.png",
        "<ui language=\"c++\"><widget class=\"McListBoxWidget\" name=\"lstItems\">"
        "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>160</width>"
        "<height>200</height></rect></property></widget></ui>",
        [](QWidget* host, bool userMode) { return new McListBoxWidget(host, userMode); }, this);
    entries_ << new ControlEntry(
        "McImageListWidget", "widgetkit/mcimagelistwidget.h",
        "McImageList: numbered pictures for a list's item icons (hidden at run time)",
        ":/art/server.png",
        "<ui language=\"c++\"><widget class=\"McImageListWidget\" name=\"imgIcons\">"
        "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>160</width>"
        "<height>48</height></rect></property></widget></ui>",
        [](QWidget* host, bool userMode) { return new McImageListWidget(host, userMode); }, this);
}

}  // namespace designer

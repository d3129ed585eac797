// The Qt Designer plugin: McListBox and McImageList in Designer's widget box.
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>

namespace designer {

// One entry of the widget box. Designer calls initialize() before it creates
// any widget; QUiLoader never does. So a widget made after initialize() is
// shown as on a form being designed (the list's sample row, the strip's
// cells), and one made by QUiLoader is a run-time control.
class ControlEntry : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    using Factory = std::function<QWidget*(QWidget* parent, bool userMode)>;
    ControlEntry(const QString& className, const QString& header, const QString& toolTip,
                 const QString& iconFile, const QString& domXml, Factory factory, QObject* parent);

    QString name() const override { return className_; }
    QString group() const override { return QStringLiteral("Parlomine"); }
    QIcon icon() const override;
    QString toolTip() const override { return toolTip_; }
    QString whatsThis() const override { return toolTip_; }
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override;
    QString includeFile() const override { return header_; }
    QString domXml() const override { return domXml_; }
    bool isInitialized() const override { return designing_; }
    void initialize(QDesignerFormEditorInterface* core) override;

private:
    QString className_, header_, toolTip_, iconFile_, domXml_;
    Factory factory_;
    QDesignerFormEditorInterface* core_ = nullptr;
    bool designing_ = false;
};

class ControlsPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit ControlsPlugin(QObject* parent = nullptr);
    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return entries_; }

private:
    QList<QDesignerCustomWidgetInterface*> entries_;
};

}  // namespace designer

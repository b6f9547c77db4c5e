/*
 * Describes two strip chart widgets to Qt Designer through one collection plugin. The plugin's
 * constructor fills a list that customWidgets hands out; Designer asks each object in it for its
 * names, icon and form XML, and calls createWidget to get a chart. The objects differ only in
 * their TEntry, which supplies the texts and the factory function.
 */
#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <functional>

// One edition of the strip chart in Qt Designer's widget box.
class TKymolineWidget : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    struct TEntry {
        QString ClassName;   // the class forms name, as its meta-object does
        QString IncludeFile;
        QString Description;
        std::function<QWidget *(QWidget *parent)> Make;
    };

    TKymolineWidget(TEntry entry, QObject *parent);

    QString name() const override { return entry_.ClassName; }
    QString group() const override;
    QString toolTip() const override { return entry_.Description; }
    QString whatsThis() const override;
    QString includeFile() const override { return entry_.IncludeFile; }
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QWidget *createWidget(QWidget *parent) override;
    bool isInitialized() const override { return initialized_; }
    void initialize(QDesignerFormEditorInterface *) override { initialized_ = true; }
    // The object name is the class name without its first letter, followed by 1: TKymoline gives
    // Kymoline1.
    QString domXml() const override;

private:
    TEntry entry_;
    bool initialized_ = false;
};

// Offers both editions: TKymoline (the full edition, uKymoline.h) and
// TDirectKymoline (the direct edition).
class TKymolinePlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit TKymolinePlugin(QObject *parent = nullptr);

    QList<QDesignerCustomWidgetInterface *> customWidgets() const override { return widgets_; }

private:
    // Pointers to children of the plugin, which deletes them; the list itself owns nothing.
    QList<QDesignerCustomWidgetInterface *> widgets_;
};

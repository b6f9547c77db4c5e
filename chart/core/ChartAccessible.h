#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

namespace Kymoline {

class TCustomKymoline;

// What a screen reader learns of a chart: its name (the accessible name, else
// the short part of its hint, else "Chart"), a summary of its channels and
// range, and one checkable child per channel that reads the channel's caption
// and newest value and toggles like the channel's menu item.
class TChartAccessible : public QAccessibleWidget {
public:
    explicit TChartAccessible(TCustomKymoline *chart);
    ~TChartAccessible() override;

    // Installed once with QAccessible::installFactory; serves charts only.
    static QAccessibleInterface *Factory(const QString &className, QObject *object);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    TCustomKymoline *Chart() const;

    mutable std::vector<QAccessible::Id> channels_;  // the children made so far, by channel
};

// One channel of a chart.
class TChannelAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TChannelAccessible(TCustomKymoline *chart, int channel);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    int Channel() const { return channel_; }

private:
    QPointer<TCustomKymoline> chart_;
    int channel_;
};

}  // namespace Kymoline

/*
 * Answers Qt's accessibility queries about charts and sends out notices of their changes. The
 * factory wraps a chart in an interface, which makes a child interface for a channel when one is
 * first asked for and keeps its registered id. Names, values and states are worked out from the
 * chart at each query, so nothing here needs refreshing when data arrives. Announce runs the other
 * way, turning a chart change into a Qt event that prompts a reader to ask again.
 */
#include "ChartAccessible.h"

#include "ChartAccessibility.h"

#include "CustomKymoline.h"

#include <QWidget>
#include <QWindow>

namespace Kymoline {

TChartAccessible::TChartAccessible(TCustomKymoline *chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

TChartAccessible::~TChartAccessible()
{
    // Qt's registry owns the registered children, so they are released through their ids; a zero
    // id marks a channel that was never asked for.
    for (const QAccessible::Id id : channels_)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *TChartAccessible::Factory(const QString &, QObject *object)
{
    // Null for any other object tells Qt to go on to its other factories.
    auto *chart = qobject_cast<TCustomKymoline *>(object);
    return chart ? new TChartAccessible(chart) : nullptr;
}

void InstallChartAccessibility()
{
    // The static's initializer runs once however often this is called; the comma expression only
    // gives it a value to hold.
    static const bool installed = (QAccessible::installFactory(TChartAccessible::Factory), true);
    Q_UNUSED(installed);
}

void Announce(QWidget *chart, TChartChange change, int channel)
{
    if (!QAccessible::isActive())
        return;
    // A toggle needs its own event class, which names the state that changed and not its new
    // value; the reader fetches that from the child's state().
    if (change == TChartChange::ChannelToggled) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent event(chart, checked);
        event.setChild(channel);
        QAccessible::updateAccessibility(&event);
        return;
    }
    // Indexed by the enum's value, so the order must follow TChartChange: WindowMoved is 3 and
    // gives DescriptionChanged. The StateChanged entry only keeps the places aligned, as toggles
    // have returned above.
    static constexpr QAccessible::Event events[] = {QAccessible::ObjectCreated, QAccessible::StateChanged,
                                                    QAccessible::ObjectReorder, QAccessible::DescriptionChanged};
    QAccessibleEvent event(chart, events[int(change)]);
    if (channel >= 0)
        event.setChild(channel);
    QAccessible::updateAccessibility(&event);
}

TCustomKymoline *TChartAccessible::Chart() const
{
    // The cast holds because the constructor accepts no other kind of widget.
    return static_cast<TCustomKymoline *>(widget());
}

QString TChartAccessible::text(QAccessible::Text t) const
{
    const TCustomKymoline *chart = Chart();
    switch (t) {
    case QAccessible::Name: {
        // What the chart shows: the program's name for it, its hint, its
        // window's title, or its channels' captions (a reader adds "chart").
        if (!chart->accessibleName().isEmpty())
            return chart->accessibleName();
        // The part before the first bar: "Level|Shows the level" gives "Level".
        const QString shortHint = chart->Hint().section(QLatin1Char('|'), 0, 0);
        if (!shortHint.isEmpty())
            return shortHint;
        // A chart that is itself the top-level window does not use its title here and falls
        // through to the captions.
        if (!chart->window()->windowTitle().isEmpty() && chart->window() != chart)
            return chart->window()->windowTitle();
        QStringList captions;
        // Ends at the first channel without a menu item.
        for (int i = 0; const TMenuItem *item = chart->ChannelItem(i); ++i)
            if (!item->Caption().isEmpty())
                captions << item->Caption();
        return captions.isEmpty() ? QStringLiteral("Chart") : captions.join(QStringLiteral(", "));
    }
    case QAccessible::Description: {
        if (!chart->accessibleDescription().isEmpty())
            return chart->accessibleDescription();
        const int channels = chart->History().ChannelCount();
        QString description = QStringLiteral("%1 %2, %3 to %4")
                                  .arg(channels)
                                  .arg(channels == 1 ? QStringLiteral("channel") : QStringLiteral("channels"))
                                  .arg(TCustomKymoline::ValueString(chart->RangeMin()),
                                       TCustomKymoline::ValueString(chart->RangeMax()));
        // The two axes exclude each other here: on the clock the width in seconds is told, and the
        // paused time if there is one; otherwise the distance scrolled back, in samples.
        if (chart->XAxis() == TCustomKymoline::TXAxis::Time) {
            description += QStringLiteral(", ") + TCustomKymoline::ValueString(chart->TimeSpan()) +
                           QStringLiteral(" s across");
            if (chart->Paused())
                description += QStringLiteral(", paused at ") + chart->TimeString(chart->ViewEnd(), 0.001);
        } else if (chart->ScrollBack() > 0) {
            description += chart->ScrollBack() == 1 ? QStringLiteral(", 1 sample back")
                                                    : QStringLiteral(", %1 samples back").arg(chart->ScrollBack());
        }
        return description;
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

int TChartAccessible::childCount() const
{
    return Chart()->History().ChannelCount();
}

QAccessibleInterface *TChartAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Children may be asked for in any order: asking for channel 3 first makes four slots, with 0
    // to 2 left at zero until their turn.
    if (index >= int(channels_.size()))
        channels_.resize(std::size_t(index) + 1);
    QAccessible::Id &id = channels_[std::size_t(index)];
    // Made once and then reused, so a reader keeps getting the same object for a channel. The
    // child stores only the chart and the index, so it also serves a channel that is cleared and
    // later made again.
    if (!id)
        id = QAccessible::registerAccessibleInterface(new TChannelAccessible(Chart(), index));
    return QAccessible::accessibleInterface(id);
}

int TChartAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *channel = dynamic_cast<const TChannelAccessible *>(child);
    // A channel of another chart has a different parent and yields -1, as does any foreign
    // interface.
    return channel && channel->parent() == this ? channel->Channel() : -1;
}

// The traces of all channels cover the same area: no point belongs to one.
QAccessibleInterface *TChartAccessible::childAt(int, int) const
{
    return nullptr;
}

TChannelAccessible::TChannelAccessible(TCustomKymoline *chart, int channel) : chart_(chart), channel_(channel) {}

// A reader may hold this object longer than its subject lives: the QPointer turns null when the
// chart is destroyed, and the channel count can fall to or below this index.
bool TChannelAccessible::isValid() const
{
    return chart_ && channel_ < chart_->History().ChannelCount();
}

QWindow *TChannelAccessible::window() const
{
    return chart_ ? chart_->window()->windowHandle() : nullptr;
}

QAccessibleInterface *TChannelAccessible::parent() const
{
    return chart_ ? QAccessible::queryAccessibleInterface(chart_) : nullptr;
}

// "Track Bar 1: 57" (the caption, else "Channel N" counted from 1, and the
// newest value as the CSV writes it, or "no value"; on the clock with its
// time, "Track Bar 1: 57 at 12.345 s"); the value alone as the value.
QString TChannelAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    // Read only after the validity check above, since both the chart and the channel must exist.
    const QString newest = TCustomKymoline::ValueString(chart_->History().Back(channel_, 0));
    if (t == QAccessible::Value)
        return newest;
    if (t != QAccessible::Name)
        return QString();
    const TMenuItem *item = chart_->ChannelItem(channel_);
    QString caption = item ? item->Caption() : QString();
    if (caption.isEmpty())
        caption = QStringLiteral("Channel %1").arg(channel_ + 1);
    QString name = caption + QStringLiteral(": ") + newest;
    const TTimeRing &times = chart_->History().Times(channel_);
    // The ring can be empty even on the clock, and then the name goes without a time.
    if (chart_->XAxis() == TCustomKymoline::TXAxis::Time && !times.Empty())
        name += QStringLiteral(" at ") + chart_->TimeString(times.Newest(), 0.001);
    return name;
}

QRect TChannelAccessible::rect() const
{
    // In screen coordinates, as Qt expects; each channel reports the whole chart's area.
    return chart_ ? QRect(chart_->mapToGlobal(QPoint(0, 0)), chart_->size()) : QRect();
}

QAccessible::State TChannelAccessible::state() const
{
    QAccessible::State state;
    state.checkable = true;
    state.checked = isValid() && chart_->ChannelVisible(channel_);
    state.invisible = !chart_ || !chart_->isVisible();
    return state;
}

void *TChannelAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast comes before the conversion to void pointer because the action interface is a
    // second base, at another address than the object's start.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList TChannelAccessible::actionNames() const
{
    return {toggleAction(), pressAction()};
}

// Either action does what choosing the channel's menu item does.
void TChannelAccessible::doAction(const QString &actionName)
{
    if (!isValid() || (actionName != toggleAction() && actionName != pressAction()))
        return;
    // Going through the item keeps its check mark in step, since triggering a checkable action
    // flips it; a channel without an item is toggled on the chart directly.
    if (TMenuItem *item = chart_->ChannelItem(channel_))
        item->trigger();
    else
        chart_->ToggleChannelAt(channel_);
}

}  // namespace Kymoline

#include "KeyMap.h"

#include <uKymoline.h>

#include <QAction>
#include <QShortcut>

namespace Kymoplot {

namespace {

// The chart's own command, as its menu runs it.
void Trigger(TKymoline *chart, const char *command)
{
    if (auto *action = chart->findChild<QAction *>(QLatin1String(command)))
        action->trigger();
}

}  // namespace

void MapKeys(QWidget *window, TKymoline *chart)
{
    QObject::connect(new QShortcut(Qt::Key_Space, window), &QShortcut::activated, chart,
                     [chart] { chart->setPaused(!chart->Paused()); });
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), window), &QShortcut::activated, chart,
                     [chart] { Trigger(chart, "savePicture"); });
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), window), &QShortcut::activated, chart,
                     [chart] { Trigger(chart, "saveValues"); });
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window), &QShortcut::activated, window,
                     &QWidget::close);
}

}  // namespace Kymoplot

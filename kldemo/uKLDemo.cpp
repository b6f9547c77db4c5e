#include "uKLDemo.h"

#include "Application.h"
#include "Fonts.h"

#include <QAccessibleWidget>
#include <QLabel>

using namespace Kymoline;

namespace {

// A panel is a group of controls to a screen reader, not a window: a bare
// frame reaches AT-SPI as a "frame", which Orca takes for an inactive window,
// and it then drops the focus events of every control inside.
constexpr char GroupsControls[] = "groupsControls";

QAccessibleInterface *PanelAccessible(const QString &, QObject *object)
{
    auto *panel = qobject_cast<QFrame *>(object);
    return panel && panel->property(GroupsControls).toBool() ? new QAccessibleWidget(panel, QAccessible::Grouping)
                                                             : nullptr;
}

void MakeGroup(QFrame *panel, const QString &name)
{
    static const bool installed = (QAccessible::installFactory(PanelAccessible), true);
    Q_UNUSED(installed);
    panel->setProperty(GroupsControls, true);
    panel->setAccessibleName(name);
}

}  // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setFont(DialogFont(11));
    ui.setupUi(this);
    move(214, 149);
    ui.UpDown1->setAssociate(ui.Edit1);
    // Names a screen reader says for the controls without a text of their own:
    // each track bar after the channel it feeds.
    const std::array<QSlider *, 4> bars = TrackBars();
    for (int i = 0; i < int(bars.size()); ++i)
        bars[i]->setAccessibleName(ChannelCaption(i));
    ui.Edit1->setAccessibleName(QStringLiteral("Interval in milliseconds"));
    ui.UpDown1->setArrowNames(QStringLiteral("Longer interval"), QStringLiteral("Shorter interval"));
    MakeGroup(ui.Panel1, QStringLiteral("Timer"));
    MakeGroup(ui.Panel2, QStringLiteral("Signals"));
    ui.Panel1->installEventFilter(this);
    ui.Panel2->installEventFilter(this);

    // One empty panel, 50 pixels wide, without a bevel (styles frame status
    // bar items by default); nothing is ever written to it.
    auto *statusPanel = new QLabel(ui.StatusBar1);
    statusPanel->setFixedWidth(50);
    ui.StatusBar1->addWidget(statusPanel);
    ui.StatusBar1->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    connect(ui.CheckBox1, &QCheckBox::toggled, this, Guarded([this] { CheckBox1Click(); }));
    connect(ui.UpDown1, &TUpDown::clicked, this, Guarded([this](TUpDown::TUDBtnType button) { UpDown1Click(button); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    Timer1->start();
}

void TForm1::CheckBox1Click()
{
    if (ui.CheckBox1->isChecked())
        Timer1->start();
    else
        Timer1->stop();
}

void TForm1::UpDown1Click(TUpDown::TUDBtnType)
{
    Timer1->setInterval(ui.UpDown1->Position());
}

std::array<QSlider *, 4> TForm1::TrackBars() const
{
    return {ui.TrackBar1, ui.TrackBar2, ui.TrackBar3, ui.TrackBar4};
}

void TForm1::Panel2Resize()
{
    for (QSlider *bar : TrackBars())
        bar->resize(bar->width(), ui.Panel2->height() - 33);
}

void TForm1::Timer1Timer()
{
    const std::array<QSlider *, 4> bars = TrackBars();
    if (ui.CheckBox2->isChecked()) {
        std::uniform_int_distribution<int> position(1, 100);
        for (QSlider *bar : bars)
            bar->setValue(position(random_));
    }
    // Track bar i + 1 is channel i.
    for (int i = 0; i < int(bars.size()); ++i)
        ui.Kymoline1->AddPoint(i, 100 - bars[i]->value(), ChannelCaption(i));
}

QString TForm1::ChannelCaption(int channel)
{
    return QStringLiteral("Track Bar %1").arg(channel + 1);
}

// Panel3 keeps to the right edge inside Panel1's bevel.
void TForm1::AlignPanel3()
{
    const QRect inside = ui.Panel1->contentsRect();
    ui.Panel3->setGeometry(inside.right() - ui.Panel3->width() + 1, inside.top(), ui.Panel3->width(),
                           inside.height());
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == ui.Panel1)
            AlignPanel3();
        else if (watched == ui.Panel2)
            Panel2Resize();
    }
    return QWidget::eventFilter(watched, event);
}

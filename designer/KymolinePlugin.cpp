#include "KymolinePlugin.h"

#include <kymoline/DirectKymoline.h>
#include <kymoline/FullKymoline.h>

#include <QIcon>
#include <QPainter>
#include <QPixmap>

// Designer checks that a widget it creates is of the class it offers, by the
// name in its meta-object; inside the library the full edition's class is
// TFullKymoline.
class TKymoline : public TFullKymoline {
    Q_OBJECT

public:
    using TFullKymoline::TFullKymoline;
};

namespace {

// A chart in miniature: black, a green grid, a red and a lime trace.
QIcon ChartIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0x80, 0));
    for (int at = 0; at < 32; at += 8) {
        painter.drawLine(at, 0, at, 31);
        painter.drawLine(0, at, 31, at);
    }
    painter.setPen(QPen(Qt::red, 2));
    painter.drawPolyline(QPolygon({QPoint(1, 24), QPoint(8, 18), QPoint(14, 22), QPoint(21, 8), QPoint(30, 12)}));
    painter.setPen(QPen(Qt::green, 2));
    painter.drawPolyline(QPolygon({QPoint(1, 12), QPoint(9, 10), QPoint(16, 14), QPoint(23, 26), QPoint(30, 20)}));
    return QIcon(pixmap);
}

// A chart in a form is placed by the form: no alignment, whatever the
// chart's own default (the whole of its owner) is.
template <class Chart> QWidget *MakeInForm(QWidget *parent)
{
    auto *chart = new Chart(parent);
    chart->setAlign(Kymoline::TGraphicControl::alNone);
    return chart;
}

}  // namespace

TKymolineWidget::TKymolineWidget(TEntry entry, QObject *parent) : QObject(parent), entry_(std::move(entry)) {}

QString TKymolineWidget::group() const
{
    return QStringLiteral("Kymoline");
}

QString TKymolineWidget::whatsThis() const
{
    return QStringLiteral("A scrolling multi-channel line chart: AddPoint appends a value to a channel, "
                          "the newest at the right edge; a right click opens the channel menu.");
}

QIcon TKymolineWidget::icon() const
{
    static const QIcon icon = ChartIcon();
    return icon;
}

QWidget *TKymolineWidget::createWidget(QWidget *parent)
{
    return entry_.Make(parent);
}

QString TKymolineWidget::domXml() const
{
    return QStringLiteral(R"(<ui language="c++">
 <widget class="%1" name="%2">
  <property name="Align">
   <enum>Kymoline::TGraphicControl::alNone</enum>
  </property>
 </widget>
</ui>
)")
        .arg(entry_.ClassName, entry_.ClassName.mid(1) + QLatin1Char('1'));
}

TKymolinePlugin::TKymolinePlugin(QObject *parent) : QObject(parent)
{
    widgets_ = {
        new TKymolineWidget({QStringLiteral("TKymoline"), QStringLiteral("uKymoline.h"),
                             QStringLiteral("Scrolling multi-channel strip chart (full edition)"),
                             MakeInForm<TKymoline>},
                            this),
        new TKymolineWidget({QStringLiteral("TDirectKymoline"), QStringLiteral("kymoline/direct/uKymoline.h"),
                             QStringLiteral("Scrolling multi-channel strip chart (direct edition)"),
                             MakeInForm<TDirectKymoline>},
                            this),
    };
}

#include "KymolinePlugin.moc"

#include "KymolinePlugin.h"

#include <kymoline/FullKymoline.h>

#include <QIcon>

namespace {
const QString ClassName = QStringLiteral("TKymoline");
}

// Designer checks that a widget it creates is of the class it offers, by the
// name in its meta-object; inside the library the class is TFullKymoline.
class TKymoline : public TFullKymoline {
    Q_OBJECT

public:
    using TFullKymoline::TFullKymoline;
};

TKymolinePlugin::TKymolinePlugin(QObject *parent) : QObject(parent) {}

QString TKymolinePlugin::name() const
{
    return ClassName;
}

QString TKymolinePlugin::group() const
{
    return QStringLiteral("Kymoline");
}

QString TKymolinePlugin::toolTip() const
{
    return QStringLiteral("Scrolling multi-channel strip chart");
}

QString TKymolinePlugin::whatsThis() const
{
    return QStringLiteral("A scrolling multi-channel line chart: AddPoint appends a value to a channel, "
                          "the newest at the right edge; a right click opens the channel menu.");
}

QString TKymolinePlugin::includeFile() const
{
    return QStringLiteral("uKymoline.h");
}

QIcon TKymolinePlugin::icon() const
{
    return QIcon();
}

bool TKymolinePlugin::isContainer() const
{
    return false;
}

QWidget *TKymolinePlugin::createWidget(QWidget *parent)
{
    return new TKymoline(parent);
}

bool TKymolinePlugin::isInitialized() const
{
    return initialized_;
}

void TKymolinePlugin::initialize(QDesignerFormEditorInterface *)
{
    initialized_ = true;
}

QString TKymolinePlugin::domXml() const
{
    return QStringLiteral(R"(<ui language="c++">
 <widget class="TKymoline" name="Kymoline1"/>
</ui>
)");
}

#include "KymolinePlugin.moc"

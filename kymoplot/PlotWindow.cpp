#include "PlotWindow.h"

#include <kymoline/KymolineValueAxis.h>

#include "Intake.h"
#include "KeyMap.h"
#include "PlotLane.h"
#include "StatusLine.h"
#include "WindowPicture.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace Kymoplot {

TPlotWindow::TPlotWindow(const TPlotOptions &options, QWidget *parent) : QMainWindow(parent)
{
    source_ = QString::fromStdString(options.Replay.empty() ? options.Source.Text : options.Replay);
    QString source = source_;
    if (options.Replay.empty() && options.Source.Kind == TSourceAddress::TKind::Stdin)
        source = QStringLiteral("standard input");
    title_ = options.Title.empty() ? QStringLiteral("kymoplot - %1").arg(source) : QString::fromStdString(options.Title);
    setWindowTitle(title_);
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    lane_ = new TPlotLane(options, central);
    column->addWidget(lane_, 1);
    // Whole sentences that must not be cut off as a status bar would.
    warning_ = new QLabel(central);
    warning_->setWordWrap(true);
    warning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    warning_->setStyleSheet(QStringLiteral("color: #c00000"));
    warning_->hide();
    column->addWidget(warning_);
    setCentralWidget(central);
    Chart()->setFocus();

    status_ = std::make_unique<TStatusLine>(statusBar());
    MapKeys(this, Chart(), [this] { SavePicture(); });

    connect(Chart(), &TKymoline::pausedChanged, this, &TPlotWindow::RefreshView);
    connect(&refresh_, &QTimer::timeout, this, &TPlotWindow::Refresh);
    refresh_.start(100);
    resize(960, 540);
}

TPlotWindow::~TPlotWindow() = default;

TKymoline *TPlotWindow::Chart() const
{
    return lane_->Chart();
}

Kymoline::TKymolineValueAxis *TPlotWindow::Axis() const
{
    return lane_->Axis();
}

TLegend *TPlotWindow::Legend() const
{
    return lane_->Legend();
}

void TPlotWindow::Watch(const TIntake *intake, std::shared_ptr<Kymoline::TKymolineFeed> feed)
{
    intake_ = intake;
    feed_ = std::move(feed);
    Refresh();
}

void TPlotWindow::ShowSourceState(TSource::TState state, const QString &text)
{
    status_->ShowSource(state, text);
}

QString TPlotWindow::SourceText() const
{
    return status_->SourceText();
}

QString TPlotWindow::CountsText() const
{
    return status_->CountsText();
}

QString TPlotWindow::CountsToolTip() const
{
    return status_->CountsToolTip();
}

QString TPlotWindow::ViewText() const
{
    return status_->ViewText();
}

QString TPlotWindow::DeviceText() const
{
    return status_->DeviceText();
}

// Paused on the clock: the time at the right edge, and how far that lies
// behind the newest value; in samples, how many lie right of the picture.
void TPlotWindow::RefreshView()
{
    TKymoline *chart = Chart();
    const bool paused = chart->Paused();
    QString text;
    if (paused && chart->XAxis() == TKymoline::TXAxis::Time) {
        const double end = chart->ViewEnd();
        text = QStringLiteral("paused at %1").arg(chart->TimeString(end, chart->TimeGridStep() / 10));
        const double newest = intake_ ? intake_->NewestTime() : std::nan("");
        if (newest > end)
            text += QStringLiteral(", %1 s before the newest value").arg(QString::number(newest - end, 'f', 3));
    } else if (paused) {
        text = chart->ScrollBack() > 0 ? QStringLiteral("paused, %1 samples back").arg(chart->ScrollBack())
                                       : QStringLiteral("paused");
    }
    status_->ShowView(text);
    const QString title = paused ? title_ + QStringLiteral(" (paused)") : title_;
    if (windowTitle() != title)
        setWindowTitle(title);
}

QString TPlotWindow::WarningText() const
{
    return warning_->text();
}

void TPlotWindow::ShowWarning(const QString &text)
{
    if (chartWarnings_.contains(text))
        return;
    chartWarnings_ << text;
    RefreshWarning();
}

void TPlotWindow::RefreshWarning()
{
    QStringList lines = chartWarnings_;
    if (intake_) {
        const std::string recordError = intake_->RecordError();
        if (!recordError.empty())
            lines << QString::fromStdString(recordError) +
                         QStringLiteral(" (%1 values not recorded)").arg(intake_->NotRecorded());
    }
    const QString text = lines.join(QLatin1Char('\n'));
    if (text == warning_->text())
        return;
    warning_->setText(text);
    warning_->setVisible(!text.isEmpty());
}

void TPlotWindow::SavePicture()
{
    const QDateTime now = QDateTime::currentDateTime();
    QString caption = title_ + QStringLiteral("   ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!ViewText().isEmpty())
        caption += QStringLiteral("   ") + ViewText();
    const QImage picture = TWindowPicture::Compose(lane_, caption);
    static QString folder;  // where the last picture went, within the run
    auto *dialog = new QFileDialog(this, QStringLiteral("Save picture"), folder,
                                   QStringLiteral("PNG images (*.png);;All files (*)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->selectFile(TWindowPicture::FileName(source_, now));
    connect(dialog, &QFileDialog::fileSelected, this, [this, picture](const QString &file) {
        folder = QFileInfo(file).absolutePath();
        QString error;
        if (!TWindowPicture::Save(picture, file, error))
            ShowWarning(error);
    });
    dialog->open();
}

void TPlotWindow::StandAt(double time)
{
    TKymoline *chart = Chart();
    chart->TakeFeeds();
    if (std::isfinite(time))
        chart->setViewEnd(time);
    else
        chart->setPaused(true);
    Refresh();
}

void TPlotWindow::Refresh()
{
    lane_->Refresh(intake_);
    RefreshView();
    if (intake_)
        status_->ShowCounts(*intake_, feed_.get(), Chart()->OutOfRange());
    RefreshWarning();
}

}  // namespace Kymoplot

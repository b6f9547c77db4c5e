#include "PlotWindow.h"

#include "ChannelPalette.h"
#include "GridAxis.h"
#include "Intake.h"
#include "Legend.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace Kymoplot {

TPlotWindow::TPlotWindow(const TPlotOptions &options, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(options.Title.empty() ? QStringLiteral("kymoplot - %1").arg(QString::fromStdString(options.Source.Text))
                                         : QString::fromStdString(options.Title));
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    axis_ = new TGridAxis(central);
    chart_ = new TKymoline(central);
    legend_ = new TLegend(central);
    layout->addWidget(axis_);
    layout->addWidget(chart_, 1);
    layout->addWidget(legend_);
    column->addLayout(layout, 1);
    // Whole sentences that must not be cut off as a status bar would.
    warning_ = new QLabel(central);
    warning_->setWordWrap(true);
    warning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    warning_->setStyleSheet(QStringLiteral("color: #c00000"));
    warning_->hide();
    column->addWidget(warning_);
    setCentralWidget(central);

    chart_->setHistoryLength(options.History);
    chart_->setSpan(options.Span);
    if (options.Min) {
        chart_->setMin(*options.Min);
        chart_->setMax(*options.Max);
        chart_->setRangePolicy(TKymoline::TRangePolicy::Clip);
    } else {
        chart_->setRangePolicy(TKymoline::TRangePolicy::Fit);
    }
    chart_->setDataCommands(true);
    chart_->setShowHint(true);
    chart_->setAppendValueToHint(true);
    chart_->setFocus();

    source_ = new QLabel(this);
    counts_ = new QLabel(this);
    statusBar()->addWidget(source_, 1);
    statusBar()->addPermanentWidget(counts_);

    connect(new QShortcut(Qt::Key_Space, this), &QShortcut::activated, this,
            [this] { chart_->setPaused(!chart_->Paused()); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
            [this] { Trigger("savePicture"); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this), &QShortcut::activated, this,
            [this] { Trigger("saveValues"); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this, &QWidget::close);
    connect(legend_, &TLegend::toggled, this, [this](int channel) {
        if (channel <= chart_->LastChannel())
            chart_->SetChannelVisible(channel, !chart_->ChannelVisible(channel));
    });
    connect(chart_, &TKymoline::channelVisibilityChanged, this, &TPlotWindow::RefreshLegend);

    clock_.start();
    connect(&refresh_, &QTimer::timeout, this, &TPlotWindow::Refresh);
    refresh_.start(100);
    resize(960, 540);
}

void TPlotWindow::Watch(const TIntake *intake, std::shared_ptr<Kymoline::TKymolineFeed> feed)
{
    intake_ = intake;
    feed_ = std::move(feed);
    Refresh();
}

void TPlotWindow::Trigger(const char *command)
{
    if (auto *action = chart_->findChild<QAction *>(QLatin1String(command)))
        action->trigger();
}

void TPlotWindow::ShowSourceState(TSource::TState state, const QString &text)
{
    source_->setText(text);
    source_->setStyleSheet(state == TSource::TState::Failed || state == TSource::TState::Reconnecting
                               ? QStringLiteral("color: #c00000")
                               : QString());
}

QString TPlotWindow::SourceText() const
{
    return source_->text();
}

QString TPlotWindow::CountsText() const
{
    return counts_->text();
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

void TPlotWindow::Refresh()
{
    const auto [bottom, top] = chart_->ViewRange();
    axis_->SetScale(top, bottom, chart_->HGridCount());
    RefreshLegend();
    RefreshCounts();
    RefreshWarning();
}

void TPlotWindow::RefreshLegend()
{
    if (!intake_)
        return;
    const std::vector<std::string> names = intake_->Names();
    for (int channel = 0; channel < int(names.size()); ++channel) {
        const std::string &name = names[std::size_t(channel)];
        legend_->SetEntry(channel, Kymoline::ColorToRgb(Kymoline::PaletteColor(channel)),
                          name.empty() ? QString::number(channel) : QString::fromStdString(name),
                          TKymoline::ValueString(intake_->Newest(channel)),
                          channel > chart_->LastChannel() || chart_->ChannelVisible(channel));
    }
}

void TPlotWindow::RefreshCounts()
{
    if (!intake_)
        return;
    const TIntakeCounts counts = intake_->Counts();
    const qint64 now = clock_.elapsed();
    if (now - rateSince_ >= 1000) {
        const double seconds = double(now - rateSince_) / 1000;
        lineRate_ = double(counts.Lines - linesBefore_) / seconds;
        valueRate_ = double(counts.Values - valuesBefore_) / seconds;
        linesBefore_ = counts.Lines;
        valuesBefore_ = counts.Values;
        rateSince_ = now;
    }
    const quint64 feedDropped = feed_ ? feed_->Dropped() : 0;
    QString text = QStringLiteral("%1 lines/s, %2 values/s | %3 lines, %4 values | dropped %5, skipped %6, "
                                  "out of range %7")
                       .arg(std::llround(lineRate_))
                       .arg(std::llround(valueRate_))
                       .arg(counts.Lines)
                       .arg(counts.Values)
                       .arg(counts.DroppedLines() + feedDropped)
                       .arg(counts.Skipped)
                       .arg(chart_->OutOfRange());
    if (counts.Refused > 0) {
        QStringList names;
        for (const std::string &name : intake_->RefusedNames())
            names << QString::fromStdString(name);
        text += QStringLiteral(" | refused %1 (more than 64 channels%2)")
                    .arg(counts.Refused)
                    .arg(names.isEmpty() ? QString() : QStringLiteral(": ") + names.join(QStringLiteral(", ")));
    }
    const QString details = QStringLiteral("dropped: %1 lines that were not text, %2 lines that may have been cut "
                                           "(the first after a connect or after noise), %3 lines over 64 KiB, %4 "
                                           "values the chart could not take")
                                .arg(counts.NoiseLines)
                                .arg(counts.PartialLines)
                                .arg(counts.LongLines)
                                .arg(feedDropped);
    if (counts_->toolTip() != details)
        counts_->setToolTip(details);
    if (counts_->text() != text)
        counts_->setText(text);
}

}  // namespace Kymoplot

/*
 * Fills a status bar with elided labels and works out the rates shown there. ShowSource,
 * ShowCounts and ShowView push text into the labels, and the getters read back what the labels
 * hold, so there is no second copy of the text here. Between calls ShowCounts keeps the totals and
 * the time of its last rate update. The calls touch widgets, so they belong on the GUI thread.
 */
#include "StatusLine.h"

#include "Intake.h"

#include <kymoline/KymolineFeed.h>

#include "ElidedLabel.h"

#include <QStatusBar>
#include <cmath>

namespace Kymoplot {

// One source label exists from the start, so front() below and SourceText(0) have something to
// work on. The bar becomes the parent of the labels and deletes them; the pointers here do not
// own.
TStatusLine::TStatusLine(QStatusBar *bar) : bar_(bar), sources_{new TElidedLabel(bar)}, counts_(new TElidedLabel(bar))
{
    text_ = new TElidedLabel(bar);
    text_->hide();
    view_ = new TElidedLabel(bar);
    QFont bold = view_->font();
    bold.setBold(true);
    view_->setFont(bold);
    view_->hide();
    bar->addWidget(sources_.front(), 1);
    bar->addWidget(text_, 1);
    bar->addPermanentWidget(view_);
    bar->addPermanentWidget(counts_);
    clock_.start();
}

void TStatusLine::ShowView(const QString &text)
{
    view_->SetText(text);
    view_->setVisible(!text.isEmpty());
}

QString TStatusLine::CountsToolTip() const
{
    return counts_->toolTip();
}

QString TStatusLine::ViewText() const
{
    return view_->text();
}

void TStatusLine::ShowSource(int source, TSource::TState state, const QString &text)
{
    if (source < 0)
        return;
    // Adds the labels up to this source: with one label and source 2, labels go in at bar
    // positions 1 and 2, ahead of text_. Bar position and index in sources_ thus stay equal.
    while (sources_.size() <= std::size_t(source)) {
        sources_.push_back(new TElidedLabel(bar_));
        bar_->insertWidget(int(sources_.size()) - 1, sources_.back(), 1);
    }
    TElidedLabel *label = sources_[std::size_t(source)];
    label->SetText(text);
    // Red while it fails, amber while nothing can come yet (a file still
    // missing, a connection under way).
    QPalette palette = label->parentWidget()->palette();
    // The palette starts from the bar's, not the label's own, so the red of a failure is gone once
    // the source connects.
    if (state == TSource::TState::Failed || state == TSource::TState::Reconnecting)
        palette.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    else if (state == TSource::TState::Waiting)
        palette.setColor(QPalette::WindowText, QColor(0x9a, 0x5b, 0x00));
    label->setPalette(palette);
}

QString TStatusLine::DeviceText() const
{
    return text_->text();
}

QString TStatusLine::SourceText(int source) const
{
    // A negative source turns into a huge std::size_t and gets the empty string too.
    return std::size_t(source) < sources_.size() ? sources_[std::size_t(source)]->text() : QString();
}

QString TStatusLine::CountsText() const
{
    return counts_->text();
}

void TStatusLine::ShowCounts(const TIntake &intake, quint64 feedDropped, quint64 outOfRange)
{
    const TIntakeCounts counts = intake.Counts();
    const qint64 now = clock_.elapsed();
    // The rates stand still until a second has passed, then divide by the real time: 5000 more
    // lines after 1250 ms give 4000 lines/s. The totals must not go down, as the subtraction is
    // unsigned.
    if (now - rateSince_ >= 1000) {
        const double seconds = double(now - rateSince_) / 1000;
        lineRate_ = double(counts.Lines - linesBefore_) / seconds;
        valueRate_ = double(counts.Values - valuesBefore_) / seconds;
        linesBefore_ = counts.Lines;
        valuesBefore_ = counts.Values;
        rateSince_ = now;
    }
    QString text = QStringLiteral("%1 lines/s, %2 values/s | %3 lines, %4 values | dropped %5, skipped %6, "
                                  "out of range %7")
                       .arg(std::llround(lineRate_))
                       .arg(std::llround(valueRate_))
                       .arg(counts.Lines)
                       .arg(counts.Values)
                       .arg(counts.DroppedLines() + feedDropped)
                       .arg(counts.Skipped)
                       .arg(outOfRange);
    if (counts.TextLines > 0)
        text += QStringLiteral(" | %1 text lines").arg(counts.TextLines);
    if (counts.Rebased > 0)
        text += QStringLiteral(" | clock went back %1 times (re-based)").arg(counts.Rebased);
    if (counts.NoTime > 0)
        text += QStringLiteral(" | %1 lines without a time").arg(counts.NoTime);
    if (counts.Refused > 0) {
        QStringList names;
        for (const std::string &name : intake.RefusedNames())
            names << QString::fromStdString(name);
        // The names go in with the last arg: text put in earlier would itself be searched for
        // place markers.
        text += QStringLiteral(" | refused %1 (more than 64 channels%2)")
                    .arg(counts.Refused)
                    .arg(names.isEmpty() ? QString() : QStringLiteral(": ") + names.join(QStringLiteral(", ")));
    }
    const QString details = QStringLiteral("dropped: %1 lines that were not text, %2 lines that may have been cut "
                                           "(the first after a connect or after noise), %3 lines over 64 KiB, %4 "
                                           "lines of JSON or line protocol that did not read whole, %5 "
                                           "values the chart could not take")
                                .arg(counts.NoiseLines)
                                .arg(counts.PartialLines)
                                .arg(counts.LongLines)
                                .arg(counts.BadLines)
                                .arg(feedDropped);
    counts_->SetDetails(details);
    counts_->SetText(text);
    const QString device = QString::fromStdString(intake.LastText());
    // The label is hidden again when the last text is empty.
    if (device != text_->text()) {
        text_->SetText(device);
        text_->setVisible(!device.isEmpty());
    }
}

}  // namespace Kymoplot

/*
 * Holds the console's lines and paints those the vertical scroll bar points at, one step of the
 * bar being one line. Append adds at the back, trims the front to Keep, and moves the mark and the
 * scroll position by the number of lines dropped. Relay fits the bar's range to the lines and the
 * rows, after an append and after a resize. Find sets marked_, an index into lines_, which
 * paintEvent highlights.
 */
#include "ConsoleView.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>
#include <charconv>

namespace Kymoplot {

namespace {

QString Seconds(double seconds)
{
    char digits[32];
    // to_chars writes a point whatever the locale: 12.3456 becomes 12.346.
    const auto written = std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed, 3);
    return QString::fromLatin1(digits, int(written.ptr - digits));
}

}  // namespace

TConsoleView::TConsoleView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

int TConsoleView::LineHeight() const
{
    return fontMetrics().height();
}

int TConsoleView::Rows() const
{
    // At least 1, even when the viewport is lower than a line.
    return std::max(1, viewport()->height() / LineHeight());
}

void TConsoleView::Append(TLine line)
{
    std::deque<TLine> one;
    one.push_back(std::move(line));
    Append(std::move(one));
}

void TConsoleView::Append(std::deque<TLine> &&lines)
{
    if (lines.empty())
        return;
    QScrollBar *bar = verticalScrollBar();
    // Read before Relay raises the maximum; afterwards a bar that stood at the end would seem
    // scrolled up. A bar with nothing to scroll counts as at the end too.
    const bool follow = bar->value() >= bar->maximum();
    const int before = bar->value();
    for (TLine &line : lines)
        lines_.push_back(std::move(line));
    const std::size_t over = lines_.size() > Keep ? lines_.size() - Keep : 0;
    lines_.erase(lines_.begin(), lines_.begin() + std::ptrdiff_t(over));
    dropped_ += (long long)over;
    if (marked_ >= 0) {
        // The mark is an index, so it moves with its line: with 20 lines dropped, 50 becomes 30,
        // while 15 was among those dropped and the mark goes.
        marked_ -= (long long)over;
        if (marked_ < 0)
            marked_ = -1;
    }
    Relay(follow);
    // Scrolled up, the same lines stay in sight as older ones go.
    if (!follow)
        bar->setValue(std::max(0, before - int(over)));
    viewport()->update();
}

void TConsoleView::Relay(bool follow)
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(Rows());
    // The bar's value is the top line in sight: 100 lines in 30 rows give a maximum of 70, where
    // the newest line fills the last whole row.
    bar->setRange(0, std::max(0, int(lines_.size()) - Rows()));
    if (follow)
        bar->setValue(bar->maximum());
}

QString TConsoleView::LineText(std::size_t i) const
{
    const TLine &line = lines_[i];
    const QString mark = line.Kind == TKind::Sent ? QStringLiteral("> ") : line.Kind == TKind::Note ? QStringLiteral("! ") : QString();
    return Seconds(line.Seconds) + QStringLiteral("  ") + mark + line.Text;
}

bool TConsoleView::Find(const QString &text, bool backwards)
{
    if (text.isEmpty() || lines_.empty())
        return false;
    const long long count = (long long)lines_.size();
    // Without a mark, a forward search begins at the oldest line and a backward one at the newest.
    // With one, it begins beside the mark, so repeating a search moves on. It stops at either end
    // without wrapping.
    long long at = marked_ >= 0 ? marked_ : (backwards ? count : -1);
    for (long long step = 0; step < count; ++step) {
        at = backwards ? at - 1 : at + 1;
        if (at < 0 || at >= count)
            break;
        if (lines_[std::size_t(at)].Text.contains(text, Qt::CaseInsensitive)) {
            marked_ = at;
            QScrollBar *bar = verticalScrollBar();
            if (at < bar->value() || at >= bar->value() + Rows())
                bar->setValue(int(std::max(0LL, at - Rows() / 2)));
            viewport()->update();
            return true;
        }
    }
    return false;
}

void TConsoleView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    const int height = LineHeight(), ascent = fontMetrics().ascent();
    const int first = verticalScrollBar()->value();
    // One row more than Rows() is drawn, for the line cut off by the lower edge.
    for (int row = 0; row <= Rows() && std::size_t(first + row) < lines_.size(); ++row) {
        const std::size_t i = std::size_t(first + row);
        const QRect area(0, row * height, viewport()->width(), height);
        if ((long long)i == marked_)
            painter.fillRect(area, palette().highlight());
        const TKind kind = lines_[i].Kind;
        painter.setPen((long long)i == marked_ ? palette().highlightedText().color()
                       : kind == TKind::Sent  ? QColor(0, 100, 200)
                       : kind == TKind::Note  ? QColor(192, 0, 0)
                                              : palette().text().color());
        // drawText takes the baseline, hence the ascent added to the row's top.
        painter.drawText(4, row * height + ascent, LineText(i));
    }
}

void TConsoleView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    QScrollBar *bar = verticalScrollBar();
    Relay(bar->value() >= bar->maximum());
}

}  // namespace Kymoplot

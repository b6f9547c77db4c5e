/*
 * Paints a label's text cut to the width it has now. Shown works out the cut from the current font
 * and width, for painting and for Elided alike, so nothing about it is stored. The tooltip depends
 * on text, details and width, so SetText, SetDetails and resizeEvent each refresh it.
 */
#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace Kymoplot {

TElidedLabel::TElidedLabel(QWidget *parent) : QLabel(parent)
{
    // Markup in the text is shown as it stands, which matches how Shown measures it.
    setTextFormat(Qt::PlainText);
}

void TElidedLabel::SetDetails(const QString &details)
{
    if (details == details_)
        return;
    details_ = details;
    RefreshToolTip();
}

QString TElidedLabel::Shown() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

bool TElidedLabel::Elided() const
{
    return Shown() != text();
}

// A few letters' width: the rest of the text is in the tooltip.
QSize TElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("abc...xyz")), QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          Shown(), foregroundRole());
}

void TElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    RefreshToolTip();
}

void TElidedLabel::SetText(const QString &text)
{
    if (text == this->text())
        return;
    setText(text);
    RefreshToolTip();
}

void TElidedLabel::RefreshToolTip()
{
    QString tip = Elided() ? text() : QString();
    // The blank line comes only between two parts; with neither, the empty tip removes the
    // tooltip.
    if (!details_.isEmpty())
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n\n")) + details_;
    if (tip != toolTip())
        setToolTip(tip);
}

}  // namespace Kymoplot

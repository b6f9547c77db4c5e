/*
 * Steps a bounded position from two arrow buttons or from the Up and Down keys of an associated
 * edit, which an event filter watches. Both routes go through Click, and setPosition clamps the
 * value and rewrites the edit's text. Text typed into the edit is not read back here.
 */
#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <algorithm>

TUpDown::TUpDown(QWidget *parent) : QWidget(parent)
{
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {up_, down_}) {
        button->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus where it was, for instance in the edit.
        button->setFocusPolicy(Qt::NoFocus);
    }
    setArrowNames(QStringLiteral("Up"), QStringLiteral("Down"));
    connect(up_, &QToolButton::clicked, this, [this] { Click(btNext); });
    connect(down_, &QToolButton::clicked, this, [this] { Click(btPrev); });
}

void TUpDown::setMin(int min)
{
    min_ = min;
    setPosition(position_);
}

void TUpDown::setMax(int max)
{
    max_ = max;
    setPosition(position_);
}

void TUpDown::setPosition(int position)
{
    // std::clamp needs ordered bounds. While Min is 200 and Max still 100, the upper bound counts
    // as 200 and the position becomes 200.
    position_ = std::clamp(position, min_, std::max(min_, max_));
    ShowPosition();
}

void TUpDown::setAssociate(QLineEdit *edit)
{
    if (associate_)
        associate_->removeEventFilter(this);
    associate_ = edit;
    if (associate_)
        associate_->installEventFilter(this);
    ShowPosition();
}

void TUpDown::setArrowNames(const QString &up, const QString &down)
{
    up_->setAccessibleName(up);
    down_->setAccessibleName(down);
}

void TUpDown::Click(TUDBtnType button)
{
    // Widened so that a step near the ends of int can't overflow before the clamp.
    long long next = static_cast<long long>(position_) + (button == btNext ? increment_ : -increment_);
    // Wrapping lands on the opposite end and drops the excess: in 0..100, 95 plus 10 gives 0, not
    // 4.
    if (wrap_ && next > max_)
        next = min_;
    else if (wrap_ && next < min_)
        next = max_;
    setPosition(static_cast<int>(std::clamp<long long>(next, min_, std::max(min_, max_))));
    emit clicked(button);
}

void TUpDown::ShowPosition()
{
    if (associate_)
        associate_->setText(QLocale().toString(position_));
}

bool TUpDown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == associate_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Click(key == Qt::Key_Up ? btNext : btPrev);
            // Consumes the key, so the edit doesn't handle it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TUpDown::resizeEvent(QResizeEvent *)
{
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 25 splits into 12 and 13.
    down_->setGeometry(0, half, width(), height() - half);
}

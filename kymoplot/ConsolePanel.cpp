/*
 * Builds the console's widgets and carries text between the log, the view and the input line. Take
 * pulls the completed lines out of the log and gives them to the view as one batch. Enter in the
 * input line stores the text for recall and emits sendRequested, leaving the sending itself to
 * whoever is connected. Key presses in the search and input lines pass through eventFilter first,
 * which handles finding, closing and recall.
 */
#include "ConsolePanel.h"

#include "ConsoleLog.h"
#include "ConsoleView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Kymoplot {

TConsolePanel::TConsolePanel(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    view_ = new TConsoleView(this);
    column->addWidget(view_, 1);
    auto *find = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("consoleSearch"));
    search_->setPlaceholderText(QStringLiteral("Find (Enter: next, Shift+Enter: before, Escape: close)"));
    search_->setClearButtonEnabled(true);
    found_ = new QLabel(this);
    find->addWidget(search_, 1);
    find->addWidget(found_);
    column->addLayout(find);
    search_->hide();
    found_->hide();
    auto *send = new QHBoxLayout;
    target_ = new QComboBox(this);
    target_->setObjectName(QStringLiteral("consoleTarget"));
    target_->setAccessibleName(QStringLiteral("Send to"));
    target_->setToolTip(QStringLiteral("The source the input line sends to"));
    target_->hide();
    input_ = new QLineEdit(this);
    input_->setObjectName(QStringLiteral("consoleInput"));
    send->addWidget(target_);
    send->addWidget(input_, 1);
    column->addLayout(send);
    connect(target_, &QComboBox::currentIndexChanged, this, [this](int target) {
        // An emptied chooser reports -1, which is no source and is not passed on.
        if (target >= 0)
            emit targetChanged(target);
    });
    search_->installEventFilter(this);
    input_->installEventFilter(this);
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        const QString text = input_->text();
        // Only a direct repeat is left out: sending a, a, b, a stores a, b, a.
        if (sent_.isEmpty() || sent_.last() != text)
            sent_ << text;
        while (sent_.size() > MostRecalled)
            sent_.removeFirst();
        // Recall starts again from the newest text, and the input line is already empty when the
        // signal goes out; text is a copy taken before that.
        recalled_ = -1;
        input_->clear();
        emit sendRequested(text);
    });
    SetSendable(false, QString());
}

void TConsolePanel::Take(const TConsoleLog &log)
{
    std::vector<TConsoleLog::TLine> lines;
    std::uint64_t skipped = 0;
    // taken_ becomes the log's total, skipped lines included, so the next look starts after them.
    taken_ = log.Take(taken_, lines, skipped);
    std::deque<TConsoleView::TLine> shown;
    // The note stands where the gap is, before the first line that was still kept, and borrows its
    // time. Stamps are microseconds: 12345000 becomes 12.345 s.
    if (skipped > 0 && !lines.empty())
        shown.push_back({double(lines.front().Stamp) / 1e6,
                         QStringLiteral("(%1 lines came faster than they could be shown)").arg(skipped),
                         TConsoleView::TKind::Note});
    for (TConsoleLog::TLine &line : lines)
        shown.push_back({double(line.Stamp) / 1e6, QString::fromUtf8(line.Text), TConsoleView::TKind::Received});
    view_->Append(std::move(shown));
}

void TConsolePanel::SetSendable(bool sendable, const QString &why)
{
    input_->setEnabled(sendable);
    input_->setPlaceholderText(sendable ? QStringLiteral("Send to the source (Enter; Up and Down recall)") : why);
}

void TConsolePanel::SetTargets(const QStringList &names)
{
    // Refilling the chooser changes its index; with its signals blocked, targetChanged is not
    // emitted for that. A caller that needs the new choice asks Target().
    const QSignalBlocker quiet(target_);
    target_->clear();
    target_->addItems(names);
    target_->setCurrentIndex(names.isEmpty() ? -1 : 0);
    target_->setVisible(names.size() > 1);
}

int TConsolePanel::Target() const
{
    // Without names the index is -1, which is given as 0 here.
    return std::max(0, target_->currentIndex());
}

void TConsolePanel::SetSent(const QStringList &sent)
{
    // Keeps the newest: of 130 texts the first 30 are left out.
    sent_ = sent.mid(std::max<qsizetype>(0, sent.size() - MostRecalled));
    recalled_ = -1;
}

void TConsolePanel::NoteSent(const QString &text, double seconds)
{
    view_->Append({seconds, text, TConsoleView::TKind::Sent});
}

void TConsolePanel::NoteFailure(const QString &text, double seconds)
{
    view_->Append({seconds, text, TConsoleView::TKind::Note});
}

void TConsolePanel::ShowSearch()
{
    search_->show();
    found_->show();
    search_->setFocus();
    search_->selectAll();
}

bool TConsolePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the line edit handle the event itself; true keeps it from getting
    // there.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == search_) {
        if (key->key() == Qt::Key_Escape) {
            search_->hide();
            found_->hide();
            input_->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool found = view_->Find(search_->text(), key->modifiers() & Qt::ShiftModifier);
            found_->setText(found ? QString() : QStringLiteral("not found"));
            return true;
        }
        return false;
    }
    if (watched == input_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        if (sent_.isEmpty())
            return true;
        // What is being typed is saved only when recall begins, so that further steps do not
        // overwrite it with a recalled text.
        if (recalled_ < 0)
            typed_ = input_->text();
        // With a, b, c sent, Up shows c, b, a and then stays at a. Down from a shows b, c, and
        // then -1, which brings the typed text back.
        if (key->key() == Qt::Key_Up)
            recalled_ = recalled_ < 0 ? int(sent_.size()) - 1 : std::max(0, recalled_ - 1);
        else if (recalled_ >= 0)
            recalled_ = recalled_ + 1 < sent_.size() ? recalled_ + 1 : -1;
        // Changes made to a recalled text are not stored: the next Up or Down replaces them.
        input_->setText(recalled_ < 0 ? typed_ : sent_[recalled_]);
        return true;
    }
    return false;
}

}  // namespace Kymoplot

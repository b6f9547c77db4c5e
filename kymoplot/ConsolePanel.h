#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;

namespace Kymoplot {

class TConsoleLog;
class TConsoleView;

// The console: the stream's lines as they came (TConsoleView), a search
// (Ctrl+F; Enter finds the next, Shift+Enter the one before, Escape closes
// it), and an input line whose text goes to the source with the line end
// the options chose (with several sources, the one chosen beside it); Up
// and Down recall what was sent before.
class TConsolePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int MostRecalled = 100;

    explicit TConsolePanel(QWidget *parent = nullptr);

    TConsoleView *View() const { return view_; }
    QLineEdit *Input() const { return input_; }
    QLineEdit *Search() const { return search_; }
    // Takes the lines log has completed since the last look (a note where
    // some were let go before they could be shown).
    void Take(const TConsoleLog &log);
    // Whether the source takes text; why not, in the input line, when it does not.
    void SetSendable(bool sendable, const QString &why);
    // The sources text may go to, by name; a chooser beside the input line
    // when there are two or more (none: hidden). The first is chosen.
    void SetTargets(const QStringList &names);
    // The source chosen (0 with one).
    int Target() const;
    QComboBox *TargetChooser() const { return target_; }
    // What was sent, oldest first, as Up and Down recall it.
    QStringList Sent() const { return sent_; }
    void SetSent(const QStringList &sent);
    // Notes a line: what was sent, or why it could not be.
    void NoteSent(const QString &text, double seconds);
    void NoteFailure(const QString &text, double seconds);
    void ShowSearch();

signals:
    // The input line's text, to be sent.
    void sendRequested(const QString &text);
    // Another source was chosen to send to.
    void targetChanged(int target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TConsoleView *view_ = nullptr;
    QLineEdit *search_ = nullptr;
    QLineEdit *input_ = nullptr;
    QComboBox *target_ = nullptr;  // hidden with one source
    QLabel *found_ = nullptr;
    std::uint64_t taken_ = 0;  // lines of the log taken so far
    QStringList sent_;
    int recalled_ = -1;  // which of sent_ the input line shows (-1: what is being typed)
    QString typed_;      // what was being typed before Up
};

}  // namespace Kymoplot

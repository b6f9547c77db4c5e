#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <deque>

namespace Kymoplot {

// The console's lines, each with the time it came (seconds since the
// start), the newest at the bottom: at most Keep, the oldest let go. Only the
// lines in sight are drawn, so that a line a frame or ten thousand cost the
// same. It follows the newest line unless scrolled up; Find marks a line.
class TConsoleView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr std::size_t Keep = 10000;
    enum class TKind { Received, Sent, Note };
    struct TLine {
        double Seconds = 0;
        QString Text;
        TKind Kind = TKind::Received;
    };

    explicit TConsoleView(QWidget *parent = nullptr);

    void Append(std::deque<TLine> &&lines);
    void Append(TLine line);
    std::size_t Count() const { return lines_.size(); }
    // Line i as shown ("12.345  text"), the oldest 0.
    QString LineText(std::size_t i) const;
    // Marks the next line (from the one marked, or the newest) that holds
    // text, any case; false, and nothing marked, when none does.
    bool Find(const QString &text, bool backwards);
    // The marked line (-1: none).
    long long Marked() const { return marked_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int LineHeight() const;
    int Rows() const;
    void Relay(bool follow);

    std::deque<TLine> lines_;
    long long marked_ = -1;
    long long dropped_ = 0;  // lines let go since the start, so that the mark stays on its line
};

}  // namespace Kymoplot

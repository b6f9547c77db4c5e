#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A pair of arrow buttons that step a position between Min and Max. An
// associated edit field shows the position (digit grouping of the default
// locale, "1,000" in English) and its Up and Down keys step it as well.
class TUpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(int Increment READ Increment WRITE setIncrement)
    Q_PROPERTY(int Position READ Position WRITE setPosition)
    Q_PROPERTY(bool Wrap READ Wrap WRITE setWrap)

public:
    enum TUDBtnType { btNext, btPrev };
    Q_ENUM(TUDBtnType)

    explicit TUpDown(QWidget *parent = nullptr);

    int Min() const { return min_; }
    void setMin(int min);
    int Max() const { return max_; }
    void setMax(int max);
    int Increment() const { return increment_; }
    void setIncrement(int increment) { increment_ = increment; }
    int Position() const { return position_; }
    void setPosition(int position);
    bool Wrap() const { return wrap_; }
    void setWrap(bool wrap) { wrap_ = wrap; }
    QLineEdit *Associate() const { return associate_; }
    void setAssociate(QLineEdit *edit);
    // What a screen reader calls the two arrows ("Up" and "Down" by default).
    void setArrowNames(const QString &up, const QString &down);

    // What a click on an arrow does: step, show, then report the click.
    void Click(TUDBtnType button);

signals:
    void clicked(TUpDown::TUDBtnType button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowPosition();

    int min_ = 0;          // default 0
    int max_ = 100;        // default 100
    int increment_ = 1;    // default 1
    int position_ = 0;     // default 0
    bool wrap_ = false;    // default: stop at the ends
    QLineEdit *associate_ = nullptr;
    QToolButton *up_ = nullptr;
    QToolButton *down_ = nullptr;
};

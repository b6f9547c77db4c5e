#pragma once

#include "Source.h"

#include <QElapsedTimer>
#include <QString>
#include <vector>

class QStatusBar;

namespace Kymoline {
class TKymolineFeed;
}

namespace Kymoplot {

class TElidedLabel;
class TIntake;

// The window's status bar: how the source stands (in red while it fails or
// reconnects, amber while it waits) on the left, then the last line of text
// it printed among its data, and on the right the rates and counts of what
// has come, what was dropped and why (in its tooltip), skipped, out of
// range and refused. Both are cut in the middle where the window is too
// narrow for them, whole in their tooltips.
class TStatusLine {
public:
    explicit TStatusLine(QStatusBar *bar);

    // How source stands (a label each, in the order of the sources).
    void ShowSource(int source, TSource::TState state, const QString &text);
    // The counts now; the rates over the last second or so.
    void ShowCounts(const TIntake &intake, quint64 feedDropped, quint64 outOfRange);
    // Where the view stands when it is not live ("paused at 12.345 s, ..."); empty: live.
    void ShowView(const QString &text);
    QString SourceText(int source = 0) const;
    QString CountsText() const;
    QString CountsToolTip() const;
    QString ViewText() const;
    QString DeviceText() const;

private:
    QStatusBar *bar_ = nullptr;
    std::vector<TElidedLabel *> sources_;  // by source
    TElidedLabel *text_ = nullptr;
    TElidedLabel *counts_ = nullptr;
    TElidedLabel *view_ = nullptr;
    // For the rates: the totals a second or so ago, and when.
    QElapsedTimer clock_;
    qint64 rateSince_ = 0;
    quint64 linesBefore_ = 0, valuesBefore_ = 0;
    double lineRate_ = 0, valueRate_ = 0;
};

}  // namespace Kymoplot

#pragma once

#include "LaneRule.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace Kymoplot {

// What the window looked like when it closed, kept per source (QSettings,
// under the source's address) for the next run with the same source: its
// size, its lanes (which channels by name, which fixed ranges), whether
// the legends show statistics, and the console's state and what it sent.
struct TRememberedSetup {
    QSize WindowSize;              // invalid: none kept
    std::vector<TLaneRule> Lanes;  // empty: none kept
    bool Statistics = false;
    bool Console = false;
    QStringList Sent;

    bool operator==(const TRememberedSetup &) const = default;

    // The setup kept for source (empty when none is).
    static TRememberedSetup Load(const QString &source);
    void Save(const QString &source) const;
};

}  // namespace Kymoplot

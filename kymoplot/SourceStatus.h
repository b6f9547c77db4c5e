#pragma once

#include "Source.h"

#include <QString>
#include <mutex>

namespace Kymoplot {

// How a source stands, written on its thread and read on the window's: a
// mailbox rather than queued signals, so that what crosses between the
// threads is plain data under a lock.
class TSourceStatus {
public:
    struct TReport {
        TSource::TState State = TSource::TState::Waiting;
        QString Text;
        bool Ended = false;
        unsigned Version = 0;  // changes with every report
    };

    void Report(TSource::TState state, const QString &text)
    {
        const std::lock_guard lock(lock_);
        report_.State = state;
        report_.Text = text;
        ++report_.Version;
    }
    void End()
    {
        const std::lock_guard lock(lock_);
        report_.Ended = true;
        ++report_.Version;
    }
    TReport Read() const
    {
        const std::lock_guard lock(lock_);
        return report_;
    }

private:
    mutable std::mutex lock_;
    TReport report_;
};

}  // namespace Kymoplot

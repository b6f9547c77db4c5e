#pragma once

#include "Source.h"

#include <QByteArray>
#include <QString>
#include <mutex>
#include <vector>

namespace Kymoplot {

// How a source stands, written on its thread and read on the window's: a
// mailbox rather than queued signals, so that what crosses between the
// threads is plain data under a lock.
class TSourceStatus {
public:
    TSourceStatus() = default;
    TSourceStatus(const TSourceStatus &) = delete;
    TSourceStatus &operator=(const TSourceStatus &) = delete;
    // Under the lock: the source's thread, which ended before, wrote last
    // under it (the thread's join is Qt's, which the race checks cannot see).
    ~TSourceStatus()
    {
        const std::lock_guard lock(lock_);
        outgoing_.clear();
        answers_.clear();
        report_.Text.clear();
    }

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

    // Text for the source, from the window's thread; taken on the source's.
    void Post(QByteArray bytes)
    {
        const std::lock_guard lock(lock_);
        outgoing_.push_back(std::move(bytes));
    }
    std::vector<QByteArray> TakeOutgoing()
    {
        const std::lock_guard lock(lock_);
        return std::exchange(outgoing_, {});
    }
    // How each sending went (empty: sent), from the source's thread; taken on the window's.
    void Answer(QString answer)
    {
        const std::lock_guard lock(lock_);
        answers_.push_back(std::move(answer));
    }
    std::vector<QString> TakeAnswers()
    {
        const std::lock_guard lock(lock_);
        return std::exchange(answers_, {});
    }

private:
    mutable std::mutex lock_;
    TReport report_;
    std::vector<QByteArray> outgoing_;
    std::vector<QString> answers_;
};

}  // namespace Kymoplot

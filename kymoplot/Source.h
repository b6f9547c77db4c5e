#pragma once

#include "IntakeInput.h"

#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <QString>

namespace Kymoplot {

class TSourceStatus;

// A kind of stream the plotter reads: it runs on a thread of its own (see
// TSourceThread) and hands what it reads to the intake. It reports how it
// stands in words a user understands, with the system's reason on failure.
// It has no signals: the window reads its reports from a TSourceStatus.
class TSource : public QObject {
    Q_OBJECT

public:
    enum class TState { Waiting, Connected, Reconnecting, Ended, Failed };
    Q_ENUM(TState)

    // endAtEnd: whether the end of a stream ends the source (--exit-at-end)
    // or it waits for more (a file followed, a peer reconnected).
    TSource(TIntakeInput intake, bool endAtEnd) : intake_(intake), endAtEnd_(endAtEnd) {}

    // On the source's thread, once.
    virtual void Start() = 0;
    // On the source's thread, before the thread stops.
    virtual void Stop() {}
    // On the source's thread: writes bytes to the device or peer; why it
    // could not, or empty when they went.
    virtual QString Send(const QByteArray &bytes);

    // Where Report() and Finish() write; set before Start().
    void SetStatus(TSourceStatus *status) { status_ = status; }

protected:
    TSourceStatus *Status() const { return status_; }
    // Makes retry a one-second single shot that calls again.
    template <class Source> void RetryEverySecond(QTimer &retry, void (Source::*again)())
    {
        retry.setSingleShot(true);
        retry.setInterval(1000);
        connect(&retry, &QTimer::timeout, static_cast<Source *>(this), again);
    }
    // Hands all that device holds now to the intake.
    void ReadAll(QIODevice &device);
    void Report(TState state, const QString &text);
    // Parses what is left and writes out the record, then says the stream
    // has ended.
    void Finish();
    // Says why the source cannot go on; with endAtEnd that ends it too, so
    // that a script's run ends rather than waits.
    void ReportFailure(const QString &text);

    TIntakeInput intake_;
    const bool endAtEnd_;

private:
    TSourceStatus *status_ = nullptr;
};

}  // namespace Kymoplot

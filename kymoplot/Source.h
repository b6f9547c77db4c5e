#pragma once

#include <QObject>
#include <QString>

namespace Kymoplot {

class TIntake;

// A kind of stream the plotter reads: it runs on a thread of its own (see
// TSourceThread) and hands what it reads to the intake. It reports how it
// stands in words a user understands, with the system's reason on failure.
class TSource : public QObject {
    Q_OBJECT

public:
    enum class TState { Waiting, Connected, Reconnecting, Ended, Failed };
    Q_ENUM(TState)

    // endAtEnd: whether the end of a stream ends the source (--exit-at-end)
    // or it waits for more (a file followed, a peer reconnected).
    TSource(TIntake &intake, bool endAtEnd) : intake_(intake), endAtEnd_(endAtEnd) {}

    // On the source's thread, once.
    virtual void Start() = 0;
    // On the source's thread, before the thread stops.
    virtual void Stop() {}

signals:
    void stateChanged(Kymoplot::TSource::TState state, const QString &text);
    // The stream has ended and all of it is parsed and recorded.
    void ended();

protected:
    void Report(TState state, const QString &text) { emit stateChanged(state, text); }
    // Parses what is left and writes out the record, then says so.
    void Finish();

    TIntake &intake_;
    const bool endAtEnd_;
};

}  // namespace Kymoplot

#pragma once

#include "PlotOptions.h"
#include "Source.h"
#include "SourceStatus.h"

#include <QThread>
#include <QTimer>

namespace Kymoplot {

// Runs the source a command line names on a thread of its own: the source is
// made, started, run and deleted there, so that nothing of it is shared with
// the thread that owns this object but the intake (made for it) and its
// status, which this object reads ten times a second into the signals
// below. Stop() and destruction wait for it to end.
class TSourceThread : public QThread {
    Q_OBJECT

public:
    // The source options.Source names, read into the intake as its source'th.
    TSourceThread(const TPlotOptions &options, TIntake &intake, int source = 0, QObject *parent = nullptr);
    ~TSourceThread() override;

    void Start();
    // Ends the source (a reader waiting on a full feed gives up first), then
    // writes out the record.
    void Stop();
    // Why the source named by options cannot take text from the console;
    // empty when it can (a serial port, TCP, UDP, MQTT with --send-topic).
    static QString CannotSend(const TPlotOptions &options);
    // Sends bytes to the source on its thread; sent() tells how it went.
    void Send(const QByteArray &bytes);

signals:
    // On this object's thread.
    void stateChanged(Kymoplot::TSource::TState state, const QString &text);
    // The stream has ended, and all of it is parsed and recorded.
    void ended();
    // How a Send went: why it failed, or empty.
    void sent(const QString &failure);

protected:
    void run() override;

private:
    static TSource *Make(const TPlotOptions &options, TIntakeInput intake);
    void Pass();

    const TPlotOptions options_;
    TIntake &intake_;
    const int source_ = 0;
    TSourceStatus status_;
    QTimer poll_;
    unsigned passed_ = 0;  // the status version last passed on
    bool endPassed_ = false;
    bool stopped_ = false;
};

}  // namespace Kymoplot

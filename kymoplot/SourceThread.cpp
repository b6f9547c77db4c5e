#include "SourceThread.h"

#include "FileSource.h"
#include "Intake.h"
#include "MqttSource.h"
#include "ReplaySource.h"
#include "SerialSource.h"
#include "StreamSource.h"
#include "TcpSource.h"
#include "UdpSource.h"

#include <QFile>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kymoplot {

namespace {

// Whether path names a terminal device, which is read as a serial port.
bool IsTerminal(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool terminal = isatty(fd);
    ::close(fd);
    return terminal;
}

// A path that is not a regular file: a terminal is read as a serial port,
// anything else (a FIFO, a device, a socket) as a stream.
TSource *MakeStream(TIntakeInput intake, bool endAtEnd, const QString &path, int baud)
{
    if (IsTerminal(path))
        return new TSerialSource(intake, endAtEnd, path, baud);
    return new TStreamSource(intake, endAtEnd, path);
}

}  // namespace

TSourceThread::TSourceThread(const TPlotOptions &options, TIntake &intake, int source, QObject *parent)
    : QThread(parent), options_(options), intake_(intake), source_(source), poll_(this)
{
    setObjectName(QStringLiteral("source"));
    connect(&poll_, &QTimer::timeout, this, &TSourceThread::Pass);
}

TSourceThread::~TSourceThread()
{
    Stop();
}

TSource *TSourceThread::Make(const TPlotOptions &options, TIntakeInput intake)
{
    if (!options.Replay.empty())
        return new TReplaySource(intake, QString::fromStdString(options.Replay), options.Speed);
    const TSourceAddress &address = options.Source;
    const bool endAtEnd = options.ExitAtEnd;
    const QString host = QString::fromStdString(address.Host);
    switch (address.Kind) {
    case TSourceAddress::TKind::Stdin:
        return new TStreamSource(intake, endAtEnd);
    case TSourceAddress::TKind::Tcp:
        return new TTcpSource(intake, endAtEnd, host, quint16(address.Port));
    case TSourceAddress::TKind::Udp: {
        auto *source = new TUdpSource(intake, endAtEnd, host, quint16(address.Port));
        if (options.SendTo)
            source->SendTo(QString::fromStdString(options.SendTo->Host), quint16(options.SendTo->Port));
        return source;
    }
    case TSourceAddress::TKind::Mqtt: {
        auto *source = new TMqttSource(intake, endAtEnd, host, address.Port, QString::fromStdString(address.Topic));
        source->SetSendTopic(QString::fromStdString(options.SendTopic));
        return source;
    }
    case TSourceAddress::TKind::Path:
        break;
    }
    const QString path = QString::fromStdString(address.Path);
    const int baud = options.Baud;
    struct stat info {};
    if (::stat(address.Path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return MakeStream(intake, endAtEnd, path, baud);
    // A file, or a path still to come, which may turn out to be a FIFO or a
    // serial port plugged in later (or a folder, which it refuses).
    return new TFileSource(intake, endAtEnd, path, [intake, endAtEnd, path, baud] {
        return std::unique_ptr<TSource>(MakeStream(intake, endAtEnd, path, baud));
    });
}

void TSourceThread::Start()
{
    if (isRunning() || stopped_)
        return;
    start();
    // A look at the mailbox costs a lock: 50 a second show a state, and the
    // end that --exit-at-end waits for, within 20 ms.
    poll_.start(20);
}

QString TSourceThread::CannotSend(const TPlotOptions &options)
{
    if (!options.Replay.empty())
        return QStringLiteral("A record played back takes no text");
    const TSourceAddress &address = options.Source;
    switch (address.Kind) {
    case TSourceAddress::TKind::Stdin: return QStringLiteral("Standard input takes no text");
    case TSourceAddress::TKind::Tcp:
    case TSourceAddress::TKind::Udp: return {};
    case TSourceAddress::TKind::Mqtt:
        return options.SendTopic.empty() ? QStringLiteral("Give --send-topic TOPIC to send to the broker") : QString();
    case TSourceAddress::TKind::Path: break;
    }
    // A terminal device (a serial port) takes text; a file or a FIFO does
    // not. A path still missing may yet be a port.
    struct stat info {};
    if (::stat(address.Path.c_str(), &info) == 0 && !S_ISCHR(info.st_mode))
        return QStringLiteral("A file takes no text");
    return {};
}

void TSourceThread::Send(const QByteArray &bytes)
{
    status_.Post(bytes);
}

void TSourceThread::run()
{
    TSource *source = Make(options_, TIntakeInput(intake_, source_));
    source->SetStatus(&status_);
    source->Start();
    // The console's text, taken from the mailbox as the window's state is.
    QTimer outbox;
    connect(&outbox, &QTimer::timeout, source, [this, source] {
        for (const QByteArray &bytes : status_.TakeOutgoing())
            status_.Answer(source->Send(bytes));
    });
    outbox.start(20);
    // The record reaches the file within a fifth of a second of a pause in the stream.
    QTimer idle;
    connect(&idle, &QTimer::timeout, source, [this] { intake_.Idle(); });
    idle.start(200);
    exec();
    source->Stop();
    delete source;
}

void TSourceThread::Pass()
{
    for (const QString &answer : status_.TakeAnswers())
        emit sent(answer);
    const TSourceStatus::TReport report = status_.Read();
    if (report.Version == passed_)
        return;
    passed_ = report.Version;
    emit stateChanged(report.State, report.Text);
    if (report.Ended && !endPassed_) {
        endPassed_ = true;
        emit ended();
    }
}

void TSourceThread::Stop()
{
    if (stopped_)
        return;
    stopped_ = true;
    poll_.stop();
    intake_.Stop();  // a reader waiting for the chart gives up, so it can be stopped
    quit();          // also when its event loop has not begun yet
    wait();
    intake_.Close();
}

}  // namespace Kymoplot

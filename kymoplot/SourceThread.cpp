#include "SourceThread.h"

#include "FileSource.h"
#include "Intake.h"
#include "MqttSource.h"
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool terminal = isatty(fd);
    ::close(fd);
    return terminal;
}

}  // namespace

TSourceThread::TSourceThread(const TPlotOptions &options, TIntake &intake, QObject *parent)
    : QObject(parent), intake_(intake), source_(Make(options, intake))
{
    thread_.setObjectName(QStringLiteral("source"));
    source_->moveToThread(&thread_);
}

TSourceThread::~TSourceThread()
{
    Stop();
}

TSource *TSourceThread::Make(const TPlotOptions &options, TIntake &intake)
{
    const TSourceSpec &spec = options.Source;
    const bool endAtEnd = options.ExitAtEnd;
    const QString host = QString::fromStdString(spec.Host);
    switch (spec.Kind) {
    case TSourceSpec::TKind::Stdin:
        return new TStreamSource(intake, endAtEnd);
    case TSourceSpec::TKind::Tcp:
        return new TTcpSource(intake, endAtEnd, host, quint16(spec.Port));
    case TSourceSpec::TKind::Udp:
        return new TUdpSource(intake, endAtEnd, host, quint16(spec.Port));
    case TSourceSpec::TKind::Mqtt:
        return new TMqttSource(intake, endAtEnd, host, spec.Port, QString::fromStdString(spec.Topic));
    case TSourceSpec::TKind::Path:
        break;
    }
    const QString path = QString::fromStdString(spec.Path);
    struct stat info {};
    if (::stat(spec.Path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISCHR(info.st_mode) && IsTerminal(path))
            return new TSerialSource(intake, endAtEnd, path, options.Baud);
        return new TStreamSource(intake, endAtEnd, path);  // a FIFO, a device, a socket
    }
    return new TFileSource(intake, endAtEnd, path);  // a file, or one still to come
}

void TSourceThread::Start()
{
    if (thread_.isRunning() || !source_)
        return;
    thread_.start();
    TIntake *intake = &intake_;
    QMetaObject::invokeMethod(source_, [source = source_, intake] {
        source->Start();
        // The record reaches the file within a fifth of a second of a pause in the stream.
        auto *idle = new QTimer(source);
        QObject::connect(idle, &QTimer::timeout, source, [intake] { intake->Idle(); });
        idle->start(200);
    });
}

void TSourceThread::Stop()
{
    if (!source_)
        return;
    intake_.Stop();  // a reader waiting for the chart gives up, so it can be stopped
    if (thread_.isRunning()) {
        QMetaObject::invokeMethod(source_, [source = source_] {
            source->Stop();
            delete source;
        }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    } else {
        delete source_;
    }
    source_ = nullptr;
    intake_.Close();
}

}  // namespace Kymoplot

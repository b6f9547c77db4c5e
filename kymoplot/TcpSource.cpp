#include "TcpSource.h"

#include "Intake.h"

namespace Kymoplot {

TTcpSource::TTcpSource(TIntake &intake, bool endAtEnd, const QString &host, quint16 port)
    : TSource(intake, endAtEnd), host_(host), port_(port), socket_(this), retry_(this)
{
    retry_.setSingleShot(true);
    retry_.setInterval(1000);
    connect(&retry_, &QTimer::timeout, this, &TTcpSource::Connect);
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        intake_.Connected();
        Report(TState::Connected, QStringLiteral("connected to %1:%2").arg(host_).arg(port_));
    });
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = socket_.readAll();
        intake_.Read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        intake_.Idle();
    });
    connect(&socket_, &QTcpSocket::errorOccurred, this, &TTcpSource::Lost);
}

void TTcpSource::Start()
{
    Connect();
}

void TTcpSource::Stop()
{
    stopping_ = true;
    retry_.stop();
    socket_.abort();
}

void TTcpSource::Connect()
{
    Report(TState::Waiting, QStringLiteral("connecting to %1:%2").arg(host_).arg(port_));
    socket_.abort();
    socket_.connectToHost(host_, port_, QIODevice::ReadOnly);
}

void TTcpSource::Lost()
{
    if (stopping_ || retry_.isActive())
        return;
    const QString reason = socket_.errorString();
    if (socket_.bytesAvailable() > 0) {
        const QByteArray bytes = socket_.readAll();
        intake_.Read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    if (endAtEnd_ && socket_.error() == QAbstractSocket::RemoteHostClosedError) {
        socket_.abort();
        Finish();
        return;
    }
    intake_.Idle();
    Report(TState::Reconnecting,
           QStringLiteral("%1:%2: %3; trying again every second").arg(host_).arg(port_).arg(reason));
    retry_.start();
}

}  // namespace Kymoplot

/*
 * Keeps a TCP connection feeding the intake and writes console bytes back over it. Connect starts
 * an attempt, the socket's signals report success, pass on data or call Lost, and Lost either
 * finishes the source or starts retry_, which leads back to Connect. Stop ends that cycle.
 */
#include "TcpSource.h"

#include "Intake.h"

namespace Kymoplot {

QString TTcpSource::Send(const QByteArray &bytes)
{
    if (socket_.state() != QAbstractSocket::ConnectedState)
        return QStringLiteral("not connected");
    if (socket_.write(bytes) != bytes.size())
        return QStringLiteral("cannot write: %1").arg(socket_.errorString());
    return {};
}

TTcpSource::TTcpSource(TIntakeInput intake, bool endAtEnd, const QString &host, quint16 port)
    : TSource(intake, endAtEnd), host_(host), port_(port), socket_(this), retry_(this)
{
    RetryEverySecond(retry_, &TTcpSource::Connect);
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        intake_.Connected();
        Report(TState::Connected, QStringLiteral("connected to %1:%2").arg(host_).arg(port_));
    });
    connect(&socket_, &QTcpSocket::readyRead, this, [this] { ReadAll(socket_); });
    connect(&socket_, &QTcpSocket::errorOccurred, this, &TTcpSource::Lost);
}

void TTcpSource::Start()
{
    Connect();
}

void TTcpSource::Stop()
{
    // Set before abort, so that an error signalled from here on does not start the timer again.
    stopping_ = true;
    retry_.stop();
    socket_.abort();
}

void TTcpSource::Connect()
{
    Report(TState::Waiting, QStringLiteral("connecting to %1:%2").arg(host_).arg(port_));
    // Drops what is left of the last attempt; connectToHost needs an unconnected socket.
    socket_.abort();
    socket_.connectToHost(host_, port_, QIODevice::ReadWrite);  // the console's text goes back
}

void TTcpSource::Lost()
{
    if (stopping_ || retry_.isActive())
        return;
    const QString reason = socket_.errorString();
    ReadAll(socket_);  // what came before the loss
    // Other errors, a refused connection among them, are tried again even with endAtEnd_.
    if (endAtEnd_ && socket_.error() == QAbstractSocket::RemoteHostClosedError) {
        socket_.abort();
        Finish();
        return;
    }
    Report(TState::Reconnecting,
           QStringLiteral("%1:%2: %3; trying again every second").arg(host_).arg(port_).arg(reason));
    retry_.start();
}

}  // namespace Kymoplot

/*
 * Receives datagrams and passes each one to the intake as a message, and sends console bytes to a
 * peer. Bind runs from Start and again from retry_ until the bind succeeds. The peer is fixed by
 * SendTo or else follows the sender of the newest datagram read. Nothing here calls Finish, as UDP
 * has no end of stream.
 */
#include "UdpSource.h"

#include "Intake.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QVariant>

namespace Kymoplot {

TUdpSource::TUdpSource(TIntakeInput intake, bool endAtEnd, const QString &host, quint16 port)
    : TSource(intake, endAtEnd), host_(host), port_(port), socket_(this), retry_(this)
{
    RetryEverySecond(retry_, &TUdpSource::Bind);
    connect(&socket_, &QUdpSocket::readyRead, this, &TUdpSource::ReadDatagrams);
}

void TUdpSource::SendTo(const QString &host, quint16 port)
{
    QHostAddress address(host);
    if (address.isNull()) {
        // This lookup blocks the calling thread until it has an answer.
        const QList<QHostAddress> found = QHostInfo::fromName(host).addresses();
        if (!found.isEmpty())
            address = found.first();
    }
    sendHost_ = address;
    sendPort_ = port;
    // Set even when the lookup found nothing: then Send fails with its own message, and the text
    // does not go to whoever sent last.
    sendFixed_ = true;
}

QString TUdpSource::Send(const QByteArray &bytes)
{
    if (sendHost_.isNull() || sendPort_ == 0)
        return sendFixed_ ? QStringLiteral("no such address to send to")
                          : QStringLiteral("no datagram has come yet to answer (or give --send-to HOST:PORT)");
    if (socket_.writeDatagram(bytes, sendHost_, sendPort_) != bytes.size())
        return QStringLiteral("cannot send: %1").arg(socket_.errorString());
    return {};
}

void TUdpSource::Start()
{
    Bind();
}

void TUdpSource::Bind()
{
    QHostAddress address = host_.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(host_);
    if (address.isNull()) {
        // The name is looked up again on a retry, so one that resolves later is still picked up.
        const QList<QHostAddress> found = QHostInfo::fromName(host_).addresses();
        if (!found.isEmpty())
            address = found.first();
    }
    const QString where = QStringLiteral("%1:%2").arg(host_).arg(port_);
    if (address.isNull()) {
        Report(TState::Failed, QStringLiteral("cannot listen on %1: no such address").arg(where));
        retry_.start();
        return;
    }
    if (!socket_.bind(address, port_)) {
        Report(TState::Failed, QStringLiteral("cannot listen on %1: %2; trying again every second")
                                   .arg(where, socket_.errorString()));
        retry_.start();
        return;
    }
    // Datagrams that come while a frame is drawn wait in the kernel's buffer:
    // a large one loses none at the rates a device sends.
    socket_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(8 << 20));
    Report(TState::Connected, QStringLiteral("listening on %1").arg(where));
}

void TUdpSource::ReadDatagrams()
{
    // Empties the queue, since readyRead is not signalled again while datagrams stay unread; Idle
    // then runs once for the batch.
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_.receiveDatagram();
        const QByteArray bytes = datagram.data();
        if (!sendFixed_) {
            sendHost_ = datagram.senderAddress();
            sendPort_ = quint16(datagram.senderPort());
        }
        intake_.ReadMessage(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    intake_.Idle();
}

}  // namespace Kymoplot

#pragma once

#include "Source.h"

#include <QTimer>
#include <QUdpSocket>

namespace Kymoplot {

// Datagrams on a UDP port, each of whole lines. A port that cannot be bound
// is tried again once a second.
class TUdpSource : public TSource {
    Q_OBJECT

public:
    TUdpSource(TIntakeInput intake, bool endAtEnd, const QString &host, quint16 port);
    void Start() override;
    QString Send(const QByteArray &bytes) override;
    // Sends to host:port rather than to the last sender; before Start().
    void SendTo(const QString &host, quint16 port);

private:
    void Bind();
    void ReadDatagrams();

    QString host_;  // empty: every address
    quint16 port_;
    QUdpSocket socket_;
    // Where the console's text goes: --send-to, else the last sender.
    QHostAddress sendHost_;
    quint16 sendPort_ = 0;
    bool sendFixed_ = false;
    QTimer retry_;
};

}  // namespace Kymoplot

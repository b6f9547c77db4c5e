#pragma once

#include "Source.h"

#include <QTcpSocket>
#include <QTimer>

namespace Kymoplot {

// A TCP stream: connects, and after a failure or a loss tries again once a
// second. With endAtEnd, the peer closing the stream ends it instead.
class TTcpSource : public TSource {
    Q_OBJECT

public:
    TTcpSource(TIntakeInput intake, bool endAtEnd, const QString &host, quint16 port);
    void Start() override;
    QString Send(const QByteArray &bytes) override;
    void Stop() override;

private:
    void Connect();
    void Lost();

    QString host_;
    quint16 port_;
    QTcpSocket socket_;
    QTimer retry_;
    bool stopping_ = false;
};

}  // namespace Kymoplot

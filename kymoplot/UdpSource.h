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
    TUdpSource(TIntake &intake, bool endAtEnd, const QString &host, quint16 port);
    void Start() override;

private:
    void Bind();
    void ReadDatagrams();

    QString host_;  // empty: every address
    quint16 port_;
    QUdpSocket socket_;
    QTimer retry_;
};

}  // namespace Kymoplot

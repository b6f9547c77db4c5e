#pragma once

#include "Source.h"

#include <QSerialPort>
#include <QTimer>

namespace Kymoplot {

// A serial port at a given speed, 8N1. A port that cannot be opened, or
// fails (unplugged), is tried again once a second; the first line after
// opening is dropped, being most likely partial.
class TSerialSource : public TSource {
    Q_OBJECT

public:
    TSerialSource(TIntakeInput intake, bool endAtEnd, const QString &path, int baud);
    void Start() override;
    QString Send(const QByteArray &bytes) override;
    void Stop() override;

private:
    void Open();
    void Failed(QSerialPort::SerialPortError error);

    QString path_;
    int baud_;
    QSerialPort port_;
    QTimer retry_;
};

}  // namespace Kymoplot

#include "SerialSource.h"

#include "Intake.h"

namespace Kymoplot {

TSerialSource::TSerialSource(TIntake &intake, bool endAtEnd, const QString &path, int baud)
    : TSource(intake, endAtEnd), path_(path), baud_(baud), port_(this), retry_(this)
{
    RetryEverySecond(retry_, &TSerialSource::Open);
    connect(&port_, &QSerialPort::readyRead, this, [this] { ReadAll(port_); });
    connect(&port_, &QSerialPort::errorOccurred, this, &TSerialSource::Failed);
}

void TSerialSource::Start()
{
    Open();
}

void TSerialSource::Stop()
{
    retry_.stop();
    port_.close();
}

void TSerialSource::Open()
{
    port_.setPortName(path_);
    port_.setBaudRate(baud_);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadOnly))
        return;  // errorOccurred has said why, and tries again
    intake_.Connected();
    Report(TState::Connected, QStringLiteral("%1 at %2 baud").arg(path_).arg(baud_));
}

void TSerialSource::Failed(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || retry_.isActive())
        return;
    const QString reason = port_.errorString();
    if (port_.isOpen())
        port_.close();
    intake_.Idle();
    Report(TState::Reconnecting, QStringLiteral("%1: %2; trying again every second").arg(path_, reason));
    retry_.start();
}

}  // namespace Kymoplot

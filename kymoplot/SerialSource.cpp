/*
 * Keeps a serial port open and feeds what arrives to the intake. Start and the retry timer both
 * lead to Open; a failed opening and a later error both lead to Failed, which reports the reason
 * and arms the timer, until Stop breaks the circle.
 */
#include "SerialSource.h"

#include "Intake.h"

namespace Kymoplot {

QString TSerialSource::Send(const QByteArray &bytes)
{
    if (!port_.isOpen())
        return QStringLiteral("%1 is not open").arg(path_);
    if (!port_.isWritable())
        return QStringLiteral("%1 may only be read").arg(path_);
    // The port buffers what it is given, so a full count means accepted, not yet sent; an error
    // after that arrives through errorOccurred.
    if (port_.write(bytes) != bytes.size())
        return QStringLiteral("cannot write to %1: %2").arg(path_, port_.errorString());
    return {};
}

TSerialSource::TSerialSource(TIntakeInput intake, bool endAtEnd, const QString &path, int baud)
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
    // Read and written (the console's text); a port this user may only read is read.
    bool opened = false;
    {
        // Silences errorOccurred during both tries: otherwise Failed would start the retry before
        // the read-only try was made.
        const QSignalBlocker quiet(port_);
        opened = port_.open(QIODevice::ReadWrite);
        if (!opened && port_.error() == QSerialPort::PermissionError) {
            port_.clearError();
            opened = port_.open(QIODevice::ReadOnly);
        }
    }
    if (!opened) {
        Failed(port_.error());  // says why, and tries again
        return;
    }
    intake_.Connected();
    Report(TState::Connected, QStringLiteral("%1 at %2 baud").arg(path_).arg(baud_));
}

void TSerialSource::Failed(QSerialPort::SerialPortError error)
{
    // An active retry means the failure is already reported and waiting; further errors from the
    // same unplugging must not report again or restart the second.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || retry_.isActive())
        return;
    // Taken before close(), which may reset the text.
    const QString reason = port_.errorString();
    if (port_.isOpen())
        port_.close();
    intake_.Idle();
    Report(TState::Reconnecting, QStringLiteral("%1: %2; trying again every second").arg(path_, reason));
    retry_.start();
}

}  // namespace Kymoplot

/*
 * Feeds an intake from an MQTT subscription and publishes bytes to a separate send topic on
 * request. Connect() runs from Start() and, when an attempt fails at once, again from retry_; once
 * one is under way, the client library's own thread takes over, reconnects after a loss and calls
 * the static callbacks. These find their object through the pointer given to mosquitto_new, so
 * Report() and the intake are used from that thread too. Stop() has to end the thread before the
 * client or this object goes.
 */
#include "MqttSource.h"

#include "Intake.h"

#include <mosquitto.h>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace Kymoplot {

TMqttSource::TMqttSource(TIntakeInput intake, bool endAtEnd, const QString &host, int port, const QString &topic)
    : TSource(intake, endAtEnd),
      host_(host.toStdString()),
      port_(port),
      topic_(topic.toStdString()),
      where_(QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(topic)),
      retry_(this)
{
    // The library's set-up must come before any other call to it and is not thread-safe; later
    // sources skip it.
    static std::once_flag initialised;
    std::call_once(initialised, [] { mosquitto_lib_init(); });
    RetryEverySecond(retry_, &TMqttSource::Connect);
}

TMqttSource::~TMqttSource()
{
    // The library's thread holds this object's address, so it must end before the members go.
    // After an earlier Stop(), client_ is null and nothing is freed twice.
    Stop();
}

void TMqttSource::Start()
{
    // Without an id the library makes one up, which it allows only with a clean session (true).
    client_ = mosquitto_new(nullptr, true, this);
    if (!client_) {
        Report(TState::Failed, QStringLiteral("cannot make an MQTT client: out of memory"));
        return;
    }
    mosquitto_connect_callback_set(client_, &TMqttSource::OnConnect);
    mosquitto_disconnect_callback_set(client_, &TMqttSource::OnDisconnect);
    mosquitto_message_callback_set(client_, &TMqttSource::OnMessage);
    mosquitto_reconnect_delay_set(client_, 1, 1, false);
    Connect();
}

void TMqttSource::Connect()
{
    Report(TState::Waiting, QStringLiteral("connecting to %1").arg(where_));
    // Success means only that the attempt is under way; the broker's answer comes to OnConnect.
    const int result = mosquitto_connect_async(client_, host_.c_str(), port_, 30);
    if (result != MOSQ_ERR_SUCCESS) {
        const QString reason = result == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(std::strerror(errno))
                                                        : QString::fromUtf8(mosquitto_strerror(result));
        Report(TState::Reconnecting, QStringLiteral("%1: %2; trying again every second").arg(where_, reason));
        retry_.start();
        return;
    }
    // From here the library's thread reconnects by itself.
    if (mosquitto_loop_start(client_) == MOSQ_ERR_SUCCESS)
        looping_ = true;
}

QString TMqttSource::Send(const QByteArray &bytes)
{
    if (sendTopic_.empty())
        return QStringLiteral("no topic to send to (give --send-topic TOPIC)");
    if (!client_)
        return QStringLiteral("not connected");
    // Quality of service 1, not retained. An empty result says that the library took the message,
    // not that the broker has it.
    const int result = mosquitto_publish(client_, nullptr, sendTopic_.c_str(), int(bytes.size()), bytes.constData(), 1, false);
    if (result != MOSQ_ERR_SUCCESS)
        return QStringLiteral("cannot publish to %1: %2")
            .arg(QString::fromStdString(sendTopic_), QString::fromUtf8(mosquitto_strerror(result)));
    return {};
}

void TMqttSource::Stop()
{
    retry_.stop();
    if (!client_)
        return;
    // This comes first: the unforced mosquitto_loop_stop below waits for the thread, which ends
    // only once a disconnect was asked for.
    mosquitto_disconnect(client_);
    // Not forced: a cancelled network thread could leave the intake's lock
    // held. The intake has stopped waiting for the chart, so it ends soon.
    if (looping_)
        mosquitto_loop_stop(client_, false);
    looping_ = false;
    mosquitto_destroy(client_);
    client_ = nullptr;
}

void TMqttSource::OnConnect(mosquitto *client, void *self, int result)
{
    auto *source = static_cast<TMqttSource *>(self);
    if (result != 0) {
        source->Report(TState::Reconnecting, QStringLiteral("%1: %2; trying again every second")
                                                 .arg(source->where_, QString::fromUtf8(mosquitto_connack_string(result))));
        return;
    }
    // Subscribed on each connection, not once in Start(): a clean session begins without
    // subscriptions, so after a reconnect no message would come.
    mosquitto_subscribe(client, nullptr, source->topic_.c_str(), 2);
    source->Report(TState::Connected, QStringLiteral("subscribed to %1").arg(source->where_));
}

void TMqttSource::OnDisconnect(mosquitto *, void *self, int result)
{
    auto *source = static_cast<TMqttSource *>(self);
    if (result == 0)
        return;  // we asked for it
    source->intake_.Idle();
    source->Report(TState::Reconnecting,
                   QStringLiteral("%1: connection lost; trying again every second").arg(source->where_));
}

void TMqttSource::OnMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *source = static_cast<TMqttSource *>(self);
    // A null payload of length 0 makes a valid empty view, but a null topic has no length to
    // measure, hence the "".
    source->intake_.ReadMessage(
        std::string_view(static_cast<const char *>(message->payload), std::size_t(message->payloadlen)),
        std::string_view(message->topic ? message->topic : ""));
    source->intake_.Idle();
}

}  // namespace Kymoplot

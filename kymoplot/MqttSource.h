#pragma once

#include "Source.h"

#include <QTimer>
#include <string>

struct mosquitto;
struct mosquitto_message;

namespace Kymoplot {

// Messages of an MQTT broker's topics (a filter, wildcards allowed), each of
// whole lines, whose unlabelled values are named by their topic. The client
// library runs its own network thread, which reconnects once a second after
// a loss; messages are parsed there.
class TMqttSource : public TSource {
    Q_OBJECT

public:
    TMqttSource(TIntakeInput intake, bool endAtEnd, const QString &host, int port, const QString &topic);
    ~TMqttSource() override;
    void Start() override;
    QString Send(const QByteArray &bytes) override;
    // The topic Send publishes to (empty: none); before Start().
    void SetSendTopic(const QString &topic) { sendTopic_ = topic.toStdString(); }
    void Stop() override;

private:
    static void OnConnect(mosquitto *client, void *self, int result);
    static void OnDisconnect(mosquitto *client, void *self, int result);
    static void OnMessage(mosquitto *client, void *self, const mosquitto_message *message);
    void Connect();

    std::string host_;
    int port_;
    std::string topic_;
    std::string sendTopic_;
    QString where_;
    mosquitto *client_ = nullptr;
    bool looping_ = false;
    QTimer retry_;  // until the first connection is under way
};

}  // namespace Kymoplot

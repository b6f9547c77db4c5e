#pragma once

#include "RecordReader.h"
#include "Source.h"

#include <QTimer>
#include <chrono>
#include <vector>

namespace Kymoplot {

// A record written by --record played back in its own time: a row goes to
// the intake when as much time has passed since the first as lay between
// them in the record, divided by speed; at speed 0 all of it goes at once.
// The file is read once, to its end, and not followed.
class TReplaySource : public TSource {
    Q_OBJECT

public:
    TReplaySource(TIntakeInput intake, const QString &path, double speed);
    ~TReplaySource() override;

    void Start() override;
    void Stop() override;

private:
    using TClock = std::chrono::steady_clock;
    // Rows for at most this long, then the event loop's turn.
    static constexpr auto Turn = std::chrono::milliseconds(20);

    void Play();
    // More of the file into the reader; false when that failed (reported).
    bool Fill();
    void Fail(const QString &text);

    QString path_;
    double speed_;
    int fd_ = -1;
    TRecordReader reader_;
    TRecordRow row_;
    bool held_ = false;  // row_ waits for its time
    bool started_ = false;
    double first_ = 0;   // the first row's time
    TClock::time_point began_;  // when it was played
    QTimer timer_;
    std::vector<char> buffer_ = std::vector<char>(std::size_t(1) << 20);
};

}  // namespace Kymoplot

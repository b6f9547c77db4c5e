/*
 * Plays a record in passes of Play, which takes a row from the reader, fills the reader when it
 * asks for more, and hands the row to the intake once it is due. When a row must wait or the turn
 * is used up, Play arms the single-shot timer and returns, and the timer calls it again. A row not
 * yet due stays in row_ across passes, marked by held_. Each way out of Play first calls
 * EndOfRecorded.
 */
#include "ReplaySource.h"

#include "Intake.h"
#include "SourceStatus.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Kymoplot {

TReplaySource::TReplaySource(TIntakeInput intake, const QString &path, double speed)
    : TSource(intake, true), path_(path), speed_(speed), timer_(this)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);  // rows at their time, not up to 5 % late
    connect(&timer_, &QTimer::timeout, this, &TReplaySource::Play);
}

TReplaySource::~TReplaySource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TReplaySource::Start()
{
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        Fail(QStringLiteral("cannot open %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    Report(TState::Connected, speed_ == 0 ? QStringLiteral("loading %1").arg(path_)
                                          : QStringLiteral("replaying %1 at %2 times its speed")
                                                .arg(path_, QString::number(speed_)));
    // The first pass runs inside Start, which returns once a row has to wait, the turn is over or
    // the record ends.
    Play();
}

void TReplaySource::Stop()
{
    timer_.stop();
}

bool TReplaySource::Fill()
{
    // True says only that reading did not fail; the end of the record is told by the reader's
    // Next.
    if (reader_.AppendFrom(fd_, buffer_))
        return true;
    Fail(QStringLiteral("reading %1 failed: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}

void TReplaySource::Fail(const QString &text)
{
    // The intake is closed before the report, because the report also marks the status as ended:
    // the constructor passes endAtEnd as true.
    intake_.EndOfRecorded();
    intake_.Close();
    ReportFailure(text);
}

void TReplaySource::Play()
{
    const TClock::time_point until = TClock::now() + Turn;
    for (unsigned n = 0;; ++n) {
        // A row held from an earlier pass is judged again here instead of reading past it.
        if (!held_) {
            switch (reader_.Next(row_)) {
            case TRecordReader::TResult::Row:
                held_ = true;
                break;
            case TRecordReader::TResult::More:
                if (!Fill())
                    return;
                continue;
            case TRecordReader::TResult::End:
                intake_.EndOfRecorded();
                Finish();
                return;
            case TRecordReader::TResult::Error:
                Fail(QStringLiteral("%1: %2").arg(path_, QString::fromStdString(reader_.Error())));
                return;
            }
        }
        if (speed_ > 0) {
            const TClock::time_point now = TClock::now();
            // The first row sets both zero points, so its own wait is 0 and it goes at once.
            if (!started_) {
                started_ = true;
                first_ = row_.Time;
                began_ = now;
            }
            // Seconds still to wait for the row: in doubles, as a record's
            // times may lie further apart than the clock's ticks can count.
            const double wait =
                (row_.Time - first_) / speed_ - std::chrono::duration<double>(now - began_).count();
            if (wait > 0) {
                intake_.EndOfRecorded();
                // Rounded up so as not to wake before the row is due, and capped at a second so
                // that a long gap fits an int; the row is then simply judged again. At speed 2, a
                // row 3 s after the first, seen 1 s into the play, waits 3 / 2 - 1 = 0.5 s, so 500
                // ms.
                timer_.start(int(std::min(std::ceil(wait * 1000), 1000.0)));
                return;
            }
        }
        intake_.TakeRecorded(row_);
        held_ = false;
        // The clock is compared only once in 4096 rounds. A timer of 0 ms comes back after the
        // event loop has had its turn.
        if (n % 4096 == 4095 && TClock::now() > until) {
            intake_.EndOfRecorded();
            timer_.start(0);
            return;
        }
    }
}

}  // namespace Kymoplot
